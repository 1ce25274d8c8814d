#pragma once
// The tools-menu manifest: reading with its validity rules, pruning the
// host's own entry, and writing the menu for the page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "strict_json.h"

namespace wexlid {

struct MenuNode {
  std::string name;
  std::string name_en;
  std::string tagline;
  std::string tagline_en;
  std::string slug;
  std::string url;
  std::vector<MenuNode> children;
  bool operator==(const MenuNode&) const = default;
};

struct ToolsManifest {
  std::uint32_t v = 0;
  std::vector<MenuNode> menu;
};

inline constexpr std::uint32_t manifest_version = 2;
inline constexpr std::size_t max_menu_depth = 8;

// A manifest only when the bytes are one valid manifest of version 2 whose
// tree is at most 8 levels deep; the reason for a refusal is not kept.
std::optional<ToolsManifest> parse_tools_manifest(std::string_view bytes);

bool check_menu_depth(std::size_t parent_depth, const MenuNode& node);

// Drops nodes whose slug equals `slug` (unless it is empty), then groups
// left without children and without a url, and tools without a url.
ToolsManifest prune_menu(ToolsManifest manifest, std::string_view slug);
std::optional<MenuNode> prune_menu_node(MenuNode node, std::string_view slug);

Json menu_to_json(const std::vector<MenuNode>& menu);

}  // namespace wexlid
