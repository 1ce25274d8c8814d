// The tools manifest comes from the network: any bytes must parse or be
// refused, and an accepted tree must prune and write out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools_manifest.h"
#include "base/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = kolvex::sanitize_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  if (auto m = wexlid::parse_tools_manifest(text)) {
    auto pruned = wexlid::prune_menu(std::move(*m), "kolvex");
    (void)wexlid::dump_json(wexlid::menu_to_json(pruned.menu));
  }
  (void)wexlid::parse_json_strict(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
