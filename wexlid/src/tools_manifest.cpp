/*
 * Reads a manifest in stages: a strict JSON parse, shape checks on v and menu, a recursive read of
 * each node, then the version check and the depth check on every top-level node. Members the
 * reader does not know are ignored. prune_menu moves the tree through prune_menu_node, which
 * removes the host's slug and then drops nodes left with neither children nor url; menu_to_json
 * writes the result back out with every field present.
 */
#include "tools_manifest.h"

#include <limits>

namespace wexlid {
namespace {

// Reads an optional text member; false when present with another type.
bool read_text(const Json& object, const char* key, std::string& out, bool required) {
  // A missing key passes only when not required and leaves out untouched; a present key of any
  // other type, null included, fails.
  const auto it = object.find(key);
  if (it == object.end()) return !required;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Depth is bounded by the parser (max_json_depth), so this recursion is too.
bool read_node(const Json& j, MenuNode& node) {
  if (!j.is_object()) return false;
  // Only name is required; the other five texts stay empty when absent.
  if (!read_text(j, "name", node.name, true) || !read_text(j, "name_en", node.name_en, false) ||
      !read_text(j, "tagline", node.tagline, false) ||
      !read_text(j, "tagline_en", node.tagline_en, false) || !read_text(j, "slug", node.slug, false) ||
      !read_text(j, "url", node.url, false)) {
    return false;
  }
  const auto it = j.find("children");
  if (it == j.end()) return true;
  // Without children the node is a leaf; children of any type other than an array refuse the whole
  // manifest.
  if (!it->is_array()) return false;
  node.children.reserve(it->size());
  for (const auto& child : *it) {
    MenuNode c;
    if (!read_node(child, c)) return false;
    node.children.push_back(std::move(c));
  }
  return true;
}

}  // namespace

bool check_menu_depth(std::size_t parent_depth, const MenuNode& node) {
  const std::size_t depth = parent_depth + 1;
  // A top-level node, checked with parent_depth 0, has depth 1, so nested(8) reaches exactly 8 and
  // passes while nested(9) fails.
  if (depth > max_menu_depth) return false;
  for (const auto& child : node.children) {
    if (!check_menu_depth(depth, child)) return false;
  }
  return true;
}

std::optional<ToolsManifest> parse_tools_manifest(std::string_view bytes) {
  auto parsed = parse_json_strict(bytes);
  if (!parsed) return std::nullopt;
  const Json& j = *parsed;
  if (!j.is_object()) return std::nullopt;
  const auto v = j.find("v");
  const auto menu = j.find("menu");
  if (v == j.end() || menu == j.end()) return std::nullopt;
  // is_number_unsigned refuses "2", 2.0 and -2; the range check comes before the cast so that
  // 4294967298 is refused instead of wrapping to 2.
  if (!v->is_number_unsigned() || v->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  if (!menu->is_array()) return std::nullopt;
  ToolsManifest m;
  m.v = static_cast<std::uint32_t>(v->get<std::uint64_t>());
  m.menu.reserve(menu->size());
  for (const auto& item : *menu) {
    MenuNode node;
    if (!read_node(item, node)) return std::nullopt;
    m.menu.push_back(std::move(node));
  }
  // Checked after the nodes are read; a failure in either place gives the same nullopt.
  if (m.v != manifest_version) return std::nullopt;
  for (const auto& node : m.menu) {
    if (!check_menu_depth(0, node)) return std::nullopt;
  }
  return m;
}

std::optional<MenuNode> prune_menu_node(MenuNode node, std::string_view slug) {
  // The slug match is exact and case-sensitive; an empty slug matches nothing, so nodes without a
  // slug are never dropped for it.
  if (!slug.empty() && node.slug == slug) return std::nullopt;
  std::vector<MenuNode> kept;
  kept.reserve(node.children.size());
  for (auto& child : node.children) {
    if (auto c = prune_menu_node(std::move(child), slug)) kept.push_back(std::move(*c));
  }
  node.children = std::move(kept);
  // Runs after the children are pruned: a group whose children were all removed goes unless it has
  // its own url, and a node with a url stays even when it has no children.
  if (node.children.empty() && node.url.empty()) return std::nullopt;
  return node;
}

ToolsManifest prune_menu(ToolsManifest manifest, std::string_view slug) {
  std::vector<MenuNode> kept;
  kept.reserve(manifest.menu.size());
  for (auto& node : manifest.menu) {
    if (auto n = prune_menu_node(std::move(node), slug)) kept.push_back(std::move(*n));
  }
  manifest.menu = std::move(kept);
  return manifest;
}

Json menu_to_json(const std::vector<MenuNode>& menu) {
  Json out = Json::array();
  for (const auto& node : menu) {
    // All seven keys are always written, empty ones included; Json objects order them by bytes, so
    // children comes first.
    out.push_back(Json{{"name", node.name},
                       {"name_en", node.name_en},
                       {"tagline", node.tagline},
                       {"tagline_en", node.tagline_en},
                       {"slug", node.slug},
                       {"url", node.url},
                       {"children", menu_to_json(node.children)}});
  }
  return out;
}

}  // namespace wexlid
