#include "kit_config.h"

#include <cstdlib>
#include <mutex>

namespace wexlid {
namespace {

std::mutex cell_mutex;
std::optional<KitConfig> cell;

}  // namespace

bool store_kit_config(KitConfig config) {
  std::lock_guard lock(cell_mutex);
  if (cell) return false;
  cell = std::move(config);
  return true;
}

std::optional<KitConfig> stored_kit_config() {
  std::lock_guard lock(cell_mutex);
  return cell;
}

std::string manifest_url_from_environment() {
  if (const char* v = std::getenv(manifest_url_variable)) return v;
  return default_manifest_url;
}

}  // namespace wexlid
