#pragma once
// The kit's server side: its configuration, the five-minute cache of the
// remote tools manifest and the handlers of its routes.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "kit_config.h"
#include "manifest_fetch.h"
#include "tools_manifest.h"

namespace wexlid {

struct ToolsCacheEntry {
  std::uint64_t fetched_at = 0;  // Unix seconds
  std::string body_text;         // only ever a text that parsed
};

inline constexpr std::uint64_t tools_cache_seconds = 300;

std::uint64_t unix_now_secs();

// One kit instance per server. The program's own uses the process-wide
// configuration (store_kit_config); tests give theirs a fixed configuration,
// clock and fetch limits.
class Kit {
 public:
  Kit() = default;
  explicit Kit(KitConfig fixed) : fixed_(std::move(fixed)) {}

  // The fixed configuration, else the stored one, else an empty one.
  KitConfig config() const;

  std::function<std::uint64_t()> clock = unix_now_secs;
  FetchLimits limits;

  // The remote manifest, from the cache while it is fresh, otherwise
  // downloaded (and cached when it is valid); nothing on any failure.
  std::optional<ToolsManifest> fetch_remote_manifest(const std::string& url);

  std::optional<ToolsCacheEntry> cache_entry() const;

 private:
  std::optional<KitConfig> fixed_;
  mutable std::mutex cache_mutex_;
  std::optional<ToolsCacheEntry> cache_;
};

// Body of GET /_tools/manifest: {"menu":[...],"source":"remote"|"builtin","success":true}.
std::string tools_manifest_reply(Kit& kit);

// The built-in manifest text (assets/wexlid/tools.json).
std::string_view builtin_manifest_text();

// The kit's script and style sheet; nothing when the build carries none.
std::optional<std::string_view> kit_script();
std::optional<std::string_view> kit_style();

inline constexpr const char* kit_script_type = "application/javascript; charset=utf-8";
inline constexpr const char* kit_style_type = "text/css; charset=utf-8";

}  // namespace wexlid
