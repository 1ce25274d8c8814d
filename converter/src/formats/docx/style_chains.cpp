/*
 * Resolves each style's basedOn chain once and caches the result in a slot per style: the heading
 * answer, block style, numbering id and toggle parity. settle walks a chain iteratively until it
 * meets a cached slot, then either fills the slots from the top ancestor down or marks the whole
 * walk as a cycle. For linked numbering levels, number_forest numbers every settled style in
 * pre-order once, so linked_level can test ancestry by comparing ranges.
 */
#include "formats/docx/style_chains.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formats/docx/names.h"
#include "model/inlines.h"

namespace converter {
namespace {

DocxHeadingAnswer outline_answer(std::uint8_t v) {
  // Outline levels 0 to 8 are headings of level 1 to 9; 9 and above answer explicitly that the
  // paragraph is not a heading.
  if (v < 9) return {true, true, static_cast<std::uint8_t>(v + 1)};
  return {true, false, 0};
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

std::optional<DocxHeadingAnswer> own_heading(const DocxStyleEntry& entry) {
  if (const auto name = w_child_val(entry.element, "name")) {
    const std::string lower = ascii_lower(*name);
    // Names compare case-insensitively: "Heading 2" gives level 2, a non-numeric suffix falls
    // through to the outline level, and "title" gives level 1.
    if (lower.size() >= 8 && lower.compare(0, 8, "heading ") == 0) {
      if (const auto level = parse_decimal_u8(trim_white_space(std::string_view(lower).substr(8)))) {
        return DocxHeadingAnswer{true, true, *level};
      }
    } else if (lower == "title") {
      return DocxHeadingAnswer{true, true, 1};
    }
  }
  const DocxHeadingAnswer outline = docx_outline_answer(w_child(entry.element, "pPr"));
  if (outline.answered) return outline;
  return std::nullopt;
}

BlockStyle own_block_style(const DocxStyleEntry& entry) {
  const auto name = w_child_val(entry.element, "name");
  return name ? block_style_from_style_name(*name) : BlockStyle::None;
}

std::optional<std::uint64_t> own_num_id(const DocxStyleEntry& entry) {
  const auto raw = w_child_val(w_child(w_child(entry.element, "pPr"), "numPr"), "numId");
  return raw ? parse_decimal_u64(*raw) : std::nullopt;
}

DocxResolvedStyle resolve_over(const DocxStyleEntry& entry, const DocxResolvedStyle& parent) {
  DocxResolvedStyle out;
  out.heading = own_heading(entry).value_or(parent.heading);
  out.block_style = own_block_style(entry);
  if (out.block_style == BlockStyle::None) out.block_style = parent.block_style;
  out.num_id = own_num_id(entry);
  if (!out.num_id) out.num_id = parent.num_id;
  const DocxChainFlags own = docx_style_toggles(*entry.element);
  // Toggles are XORed with the parent's, so the result records whether the chain switches each one
  // on an odd number of times.
  out.toggles = {own.bold != parent.toggles.bold, own.italic != parent.toggles.italic,
                 own.strike != parent.toggles.strike};
  return out;
}

}  // namespace

DocxHeadingAnswer docx_outline_answer(const XmlNode* ppr) {
  const auto raw = w_child_val(ppr, "outlineLvl");
  const auto v = raw ? parse_decimal_u8(*raw) : std::nullopt;
  return v ? outline_answer(*v) : DocxHeadingAnswer{};
}

Result<const DocxResolvedStyle*> DocxStyleChains::resolve(std::string_view id) {
  const auto found = styles_.styles.find(id);
  if (found == styles_.styles.end()) return &none_;
  const Slot& slot = settle(found->first, found->second);
  if (slot.state == Slot::State::Cycle) return unexpected(style_cycle_error(slot.repeated));
  // The returned pointer stays valid as slots_ grows, since unordered_map insertions never move
  // existing elements.
  return &slot.resolved;
}

// Walks up to the first settled style, the chain's end or a return into
// the walk, then settles every style met, from the top down.
DocxStyleChains::Slot& DocxStyleChains::settle(std::string_view key, const DocxStyleEntry& entry) {
  if (const auto known = slots_.find(key); known != slots_.end()) return known->second;

  struct Step {
    std::string_view key;
    const DocxStyleEntry* entry;
    Slot* slot;
  };
  std::vector<Step> path;
  Slot* base = nullptr;  // a settled ancestor
  Slot* loop = nullptr;  // the style on the walk that the chain returns to
  std::string_view k = key;
  const DocxStyleEntry* e = &entry;
  for (;;) {
    Slot& slot = slots_.try_emplace(k).first->second;
    slot.path_index = path.size();
    path.push_back({k, e, &slot});
    if (!e->based_on) break;
    const auto next = styles_.styles.find(*e->based_on);
    if (next == styles_.styles.end()) break;
    // A style met already is Open only when it lies on this walk, since every finished walk leaves
    // its slots Done or Cycle.
    if (const auto met = slots_.find(next->first); met != slots_.end()) {
      (met->second.state == Slot::State::Open ? loop : base) = &met->second;
      break;
    }
    k = next->first;
    e = &next->second;
  }

  // With A based on B, B on C and C on B, the walk from A finds B open at index 1. A and B then
  // record B as repeated, and C records C, the first style met twice when walking from C.
  if (loop || (base && base->state == Slot::State::Cycle)) {
    // A walk from before the loop first meets the loop's entry twice, one
    // from a style on it that style; one into a loop settled earlier meets
    // what the walks from there met.
    const std::size_t entry_index = loop ? loop->path_index : 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
      path[i].slot->state = Slot::State::Cycle;
      path[i].slot->repeated = loop ? path[std::max(i, entry_index)].key : base->repeated;
    }
    return *path.front().slot;
  }

  Slot* parent = base;
  // The path ends at the topmost style, so walking it backwards resolves each style over its
  // already-settled parent.
  for (std::size_t i = path.size(); i-- > 0;) {
    Slot& slot = *path[i].slot;
    slot.resolved = resolve_over(*path[i].entry, parent ? parent->resolved : none_);
    slot.parent = parent;
    slot.depth = parent ? parent->depth + 1 : 0;
    slot.state = Slot::State::Done;
    parent = &slot;
  }
  return *path.front().slot;
}

// Numbers the settled styles in pre-order of the basedOn forest, with no
// recursion: chains may be as long as the style table.
void DocxStyleChains::number_forest() {
  forest_numbered_ = true;
  // Every style is settled here, so no slot is added after numbering and the ranges stay valid.
  for (const auto& [key, entry] : styles_.styles) settle(key, entry);
  std::vector<Slot*> nodes;
  nodes.reserve(slots_.size());
  for (auto& [key, slot] : slots_) {
    if (slot.state != Slot::State::Done) continue;
    slot.subtree = 1;
    nodes.push_back(&slot);
  }
  // Deepest first, each subtree size is added to its parent's before the parent passes its own
  // total upward.
  std::sort(nodes.begin(), nodes.end(), [](const Slot* a, const Slot* b) { return a->depth > b->depth; });
  for (Slot* node : nodes) {
    if (node->parent) node->parent->subtree += node->subtree;
  }
  std::size_t next_root = 0;
  // Shallowest first, parents take their numbers before their children, which get consecutive
  // ranges inside the parent's. A root with two leaf children gets enter 0 and subtree 3, and its
  // children get 1 and 2.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    Slot& node = **it;
    if (node.parent) {
      node.enter = node.parent->next_child;
      node.parent->next_child += node.subtree;
    } else {
      node.enter = next_root;
      next_root += node.subtree;
    }
    node.next_child = node.enter + 1;
  }
}

std::optional<std::uint64_t> DocxStyleChains::linked_level(std::string_view id, const ConcreteNumbering& def) {
  const auto found = slots_.find(id);
  if (found == slots_.end() || found->second.state != Slot::State::Done) return std::nullopt;
  const Slot& self = found->second;
  if (!forest_numbered_) number_forest();

  // The nearest style of the chain is the deepest ancestor.
  std::optional<std::uint64_t> level;
  std::size_t level_depth = 0;
  for (std::size_t k = 0; k < numbering_level_count; ++k) {
    if (!def.level_styles[k]) continue;
    const auto linked = slots_.find(std::string_view(*def.level_styles[k]));
    if (linked == slots_.end() || linked->second.state != Slot::State::Done) continue;
    const Slot& a = linked->second;
    // The range test also counts a style as its own ancestor.
    const bool ancestor = a.enter <= self.enter && self.enter < a.enter + a.subtree;
    // The strict comparison keeps the lowest level among links to the same style. With levels 0
    // and 2 linked to L and M, and M based on L, a paragraph style based on M gets level 2.
    if (ancestor && (!level || a.depth > level_depth)) {
      level = k;
      level_depth = a.depth;
    }
  }
  return level;
}

}  // namespace converter
