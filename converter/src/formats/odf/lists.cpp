#include "formats/odf/lists.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/numeric.h"
#include "formats/odf/list_styles.h"
#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "formats/odf/text_body.h"
#include "builders/block_style.h"
#include "model/list_numbers.h"

// Lists nest once per two levels of elements; the state of one list's walk
// lives on the heap and the recursive steps are small (see inlines.cpp).

namespace converter {
namespace {

constexpr std::uint64_t max_start = 4294967295u;

using kolvex::saturating_add;

std::optional<std::uint64_t> start_value(const XmlNode& element) {
  const auto text = odf_attr(element, odf_ns::text, "start-value");
  if (!text) return std::nullopt;
  const auto value = odf_parse_unsigned(*text);
  if (!value) return std::nullopt;
  return std::min(*value, max_start);
}

bool attr_is_true(const XmlNode& element, std::string_view name) {
  return odf_attr(element, odf_ns::text, name) == std::optional<std::string_view>("true");
}

// The item's explicit label, absent when the writer's own numbering reads
// the same or the level shows no number.
std::optional<std::string> item_label(const OdfListStyle* style, std::uint64_t level,
                                      std::span<const std::uint64_t> numbers) {
  if (!style) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(std::min<std::uint64_t>(level, 9));
  const OdfListLevel& record = (*style)[index];
  if (record.style == ListStyle::Bullet) return std::nullopt;
  std::string text = odf_fill_label(odf_label_parts(record, index), *style, numbers);
  if (text == list_marker_label(record.style, numbers.back())) return std::nullopt;
  return text;
}

// The walk of one list element.
struct ListWalk {
  std::uint64_t level = 0;
  std::optional<std::string> style_name;
  const OdfListStyle* style = nullptr;
  bool numbered = false;
  std::uint64_t base = 1;    // number of the pending list's first item
  std::uint64_t count = 0;   // items in the pending list
  bool first_item = true;
  List pending;
  std::vector<std::uint64_t> numbers;  // enclosing numbers, then the current item's
  std::vector<Block> content;          // the current item's blocks
  BlockStyleGrouper grouper;

  void close_into(std::vector<Block>& out) {
    if (!pending.items.empty()) out.emplace_back(std::move(pending));
    pending = List{{}, 1, pending.style};
  }
};

[[gnu::noinline]] std::unique_ptr<ListWalk> start_walk(const XmlNode& list, OdfContext& context, std::uint64_t level,
                                                       const std::string* inherited_style,
                                                       std::span<const std::uint64_t> enclosing_numbers) {
  auto walk = std::make_unique<ListWalk>();
  walk->level = level;
  if (auto own = odf_attr(list, odf_ns::text, "style-name")) {
    walk->style_name = std::string(*own);
  } else if (inherited_style) {
    walk->style_name = *inherited_style;
  }
  if (walk->style_name) {
    auto it = context.styles.list_styles.find(*walk->style_name);
    if (it != context.styles.list_styles.end()) walk->style = &it->second;
  }
  const OdfListLevel record =
      walk->style && level <= 9 ? (*walk->style)[static_cast<std::size_t>(level)] : OdfListLevel{};
  walk->numbered = record.style != ListStyle::Bullet;

  walk->base = record.start;
  if (walk->numbered) {
    if (auto id = odf_attr(list, odf_ns::text, "continue-list")) {
      auto it = context.list_counters_by_id.find(std::string(*id));
      if (it != context.list_counters_by_id.end()) walk->base = it->second;
    } else if (attr_is_true(list, "continue-numbering")) {
      auto it = context.list_counters_by_style.find({*walk->style_name, level});
      if (it != context.list_counters_by_style.end()) walk->base = it->second;
    }
  }
  walk->pending.start = walk->base;
  walk->pending.style = record.style;
  walk->numbers.assign(enclosing_numbers.begin(), enclosing_numbers.end());
  walk->numbers.push_back(0);
  return walk;
}

// Sets the number of the next item or header; a start value on an item
// closes the pending list unless it is the first item.
[[gnu::noinline]] void begin_item(ListWalk& walk, const XmlNode& child, bool is_item, std::vector<Block>& out) {
  std::uint64_t number = saturating_add(walk.base, walk.count);
  if (is_item && walk.numbered) {
    if (auto v = start_value(child)) {
      if (!walk.first_item) {
        walk.close_into(out);
        walk.count = 0;
      }
      walk.pending.start = *v;
      walk.base = *v;
      number = *v;
    }
  }
  walk.numbers.back() = number;
  walk.content.clear();
}

[[gnu::noinline]] Result<void> end_item(ListWalk& walk, bool is_item, OdfContext& context,
                                      std::vector<Block>& out) {
  flush_block_style(walk.grouper, walk.content);
  if (!is_item) {
    // A header stands outside the list and splits it; numbering goes on.
    walk.close_into(out);
    for (Block& block : walk.content) out.push_back(std::move(block));
    walk.base = saturating_add(walk.base, walk.count);
    walk.pending.start = walk.base;
    walk.count = 0;
    return {};
  }
  ListItem item;
  item.blocks = std::move(walk.content);
  item.label = item_label(walk.style, walk.level, walk.numbers);
  walk.content = {};
  // A level's prefix and suffix are written out again on every item.
  if (item.label) TRY(context.budget.charge(item.label->size(), "list labels"));
  walk.pending.items.push_back(std::move(item));
  ++walk.count;
  walk.first_item = false;
  return {};
}

[[gnu::noinline]] void end_walk(ListWalk& walk, const XmlNode& list, OdfContext& context, std::size_t out_before,
                                std::vector<Block>& out) {
  walk.close_into(out);
  if (walk.numbered && out.size() > out_before) {
    const std::uint64_t next = saturating_add(walk.base, walk.count);
    context.list_counters_by_style[{*walk.style_name, walk.level}] = next;
    if (auto id = odf_attr(list, odf_ns::xml, "id")) context.list_counters_by_id[std::string(*id)] = next;
  }
}

[[gnu::noinline]] bool is_list(const XmlNode& node) { return odf_is(node, odf_ns::text, "list"); }

[[gnu::noinline]] Result<void> nested_list(ListWalk& walk, const XmlNode& child, OdfContext& context) {
  flush_block_style(walk.grouper, walk.content);
  const std::string* style = walk.style_name ? &*walk.style_name : nullptr;
  return odf_list_into(child, context, saturating_add(walk.level, std::uint64_t{1}), style, walk.numbers, walk.content);
}

[[gnu::noinline]] Result<void> item_child(ListWalk& walk, const XmlNode& child, OdfContext& context) {
  if (is_list(child)) return nested_list(walk, child, context);
  return odf_text_element(child, context, walk.content, walk.grouper);
}

[[gnu::noinline]] Result<void> item_content(ListWalk& walk, const XmlNode& item, OdfContext& context) {
  for (const XmlNode& child : item.children) {
    if (!child.is_element()) continue;
    Result<void> step = item_child(walk, child, context);
    if (!step) return step;
  }
  return {};
}

enum class ItemKind : std::uint8_t { Item, Header, None };

[[gnu::noinline]] ItemKind item_kind(const XmlNode& node) {
  if (odf_is(node, odf_ns::text, "list-item")) return ItemKind::Item;
  if (odf_is(node, odf_ns::text, "list-header")) return ItemKind::Header;
  return ItemKind::None;
}

}  // namespace

Result<void> odf_list_into(const XmlNode& list, OdfContext& context, std::uint64_t level,
                           const std::string* inherited_style, std::span<const std::uint64_t> enclosing_numbers,
                           std::vector<Block>& out) {
  const std::unique_ptr<ListWalk> walk = start_walk(list, context, level, inherited_style, enclosing_numbers);
  const std::size_t out_before = out.size();
  for (const XmlNode& child : list.children) {
    const ItemKind kind = item_kind(child);
    if (kind == ItemKind::None) continue;
    const bool is_item = kind == ItemKind::Item;
    begin_item(*walk, child, is_item, out);
    Result<void> read = item_content(*walk, child, context);
    if (read) read = end_item(*walk, is_item, context, out);
    if (!read) return read;
  }
  end_walk(*walk, list, context, out_before, out);
  return {};
}

Result<std::vector<Block>> odf_list(const XmlNode& list, OdfContext& context, std::uint64_t level,
                                    const std::string* inherited_style,
                                    std::span<const std::uint64_t> enclosing_numbers) {
  std::vector<Block> out;
  TRY(odf_list_into(list, context, level, inherited_style, enclosing_numbers, out));
  return out;
}

std::optional<std::string> odf_heading_number(const XmlNode& heading, std::uint8_t level, OdfContext& context) {
  if (!context.styles.outline) return std::nullopt;
  const OdfListStyle& outline = *context.styles.outline;
  const std::size_t index = level <= 1 ? 0 : std::min<std::size_t>(level - 1, 9);
  if (outline[index].style == ListStyle::Bullet) return std::nullopt;
  if (attr_is_true(heading, "is-list-header")) return std::nullopt;
  const bool restart = attr_is_true(heading, "restart-numbering");

  OdfOutlineCounters& counters = context.outline_counters;
  std::uint64_t value = outline[index].start;
  if (auto v = start_value(heading)) {
    value = *v;
  } else if (counters.set[index] && !restart) {
    value = saturating_add(counters.value[index], std::uint64_t{1});
  }
  counters.value[index] = value;
  counters.set[index] = true;
  for (std::size_t deeper = index + 1; deeper < counters.set.size(); ++deeper) counters.set[deeper] = false;

  std::array<std::uint64_t, 10> numbers{};
  for (std::size_t j = 0; j < numbers.size(); ++j) numbers[j] = counters.set[j] ? counters.value[j] : outline[j].start;
  std::string label = odf_fill_label(odf_label_parts(outline[index], index), outline, numbers);
  label += ' ';
  return label;
}

}  // namespace converter
