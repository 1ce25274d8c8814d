#pragma once
// The kit's host configuration: one per process, stored once at start-up.

#include <optional>
#include <string>

namespace wexlid {

// Only `slug` (the host's own entry is dropped from the tools menu) and
// `manifest_url` (where the remote menu lives; empty = never fetch) are read.
struct KitConfig {
  std::string slug;
  std::string product_slug;
  std::string manifest_url;
};

// Stores the configuration the first time only; later calls change nothing
// and answer false.
bool store_kit_config(KitConfig config);

// The stored configuration, or nothing before the first store.
std::optional<KitConfig> stored_kit_config();

// The program's manifest address: the environment variable
// KOLVEX_TOOLS_MANIFEST_URL when it is set (empty: never fetch), else the
// built-in HTTPS address.
std::string manifest_url_from_environment();

inline constexpr const char* default_manifest_url = "https://nerwin.app/api/tools.json";
inline constexpr const char* manifest_url_variable = "KOLVEX_TOOLS_MANIFEST_URL";

}  // namespace wexlid
