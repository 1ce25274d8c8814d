#include "kit.h"

#include <chrono>
#include <cstdlib>

#include "base/text/utf8.h"
#include "wexlid_assets_embedded.h"

namespace wexlid {

std::uint64_t unix_now_secs() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

KitConfig Kit::config() const {
  if (fixed_) return *fixed_;
  return stored_kit_config().value_or(KitConfig{});
}

std::optional<ToolsCacheEntry> Kit::cache_entry() const {
  std::lock_guard lock(cache_mutex_);
  return cache_;
}

std::optional<ToolsManifest> Kit::fetch_remote_manifest(const std::string& url) {
  if (url.empty()) return std::nullopt;
  {
    std::lock_guard lock(cache_mutex_);
    if (cache_) {
      const std::uint64_t now = clock();
      const std::uint64_t age = now > cache_->fetched_at ? now - cache_->fetched_at : 0;
      if (age < tools_cache_seconds) return parse_tools_manifest(cache_->body_text);
    }
  }
  // The lock is not held across the download: a slow server must not stall
  // other requests.
  auto body = fetch_url_text(url, limits);
  if (!body) return std::nullopt;
  std::string text = kolvex::sanitize_utf8(*body);
  auto manifest = parse_tools_manifest(text);
  if (!manifest) return std::nullopt;
  const std::uint64_t now = clock();
  std::lock_guard lock(cache_mutex_);
  cache_ = ToolsCacheEntry{now, std::move(text)};
  return manifest;
}

std::string_view builtin_manifest_text() {
  const auto* f = wexlid::assets::find("tools.json");
  return f ? f->data : std::string_view{};
}

std::optional<std::string_view> kit_script() {
  const auto* f = wexlid::assets::find("wexlid.js");
  if (!f) return std::nullopt;
  return f->data;
}

std::optional<std::string_view> kit_style() {
  const auto* f = wexlid::assets::find("wexlid.css");
  if (!f) return std::nullopt;
  return f->data;
}

std::string tools_manifest_reply(Kit& kit) {
  const KitConfig config = kit.config();
  std::optional<ToolsManifest> manifest = kit.fetch_remote_manifest(config.manifest_url);
  const char* source = "remote";
  if (!manifest) {
    source = "builtin";
    manifest = parse_tools_manifest(builtin_manifest_text());
    // The built-in copy is part of the build; a test checks it parses.
    if (!manifest) std::abort();
  }
  ToolsManifest pruned = prune_menu(std::move(*manifest), config.slug);
  Json reply = {{"success", true}, {"source", source}, {"menu", menu_to_json(pruned.menu)}};
  return dump_json(reply);
}

}  // namespace wexlid
