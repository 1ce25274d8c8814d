#include "fuzz_seeds.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace converter::testing {

void write_fuzz_seed(std::string_view target, std::string_view name, std::span<const std::uint8_t> bytes) {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  if (!root || !*root) return;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(root) / std::string(target);
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir / std::string(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_fuzz_seed(std::string_view target, std::string_view name, std::string_view bytes) {
  write_fuzz_seed(target, name,
                  std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace converter::testing
