#include "formats/odf/lists.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "formats/odf/list_styles.h"
#include "formats/odf/odf_names.h"
#include "formats/odf/odf_xml.h"
#include "formats/odf/text_body.h"
#include "shared/block_style.h"
#include "shared/lists/markers.h"

namespace converter {
namespace {

constexpr std::uint64_t max_start = 4294967295u;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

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

struct PendingList {
  List list;
  void close_into(std::vector<Block>& out) {
    if (!list.items.empty()) out.emplace_back(std::move(list));
    list = List{{}, 1, list.style};
  }
};

// The blocks of one list item or header: nested lists go one level deeper,
// everything else through the text body reader.
Result<std::vector<Block>> item_blocks(const XmlNode& item, OdfContext& context, std::uint64_t level,
                                       const std::string* style_name, std::span<const std::uint64_t> numbers) {
  std::vector<Block> blocks;
  BlockStyleGrouper grouper;
  for (const XmlNode& child : item.children) {
    if (!child.is_element()) continue;
    if (odf_is(child, odf_ns::text, "list")) {
      flush_block_style(grouper, blocks);
      TRY_ASSIGN(std::vector<Block> nested, odf_list(child, context, saturating_add(level, 1), style_name, numbers));
      for (Block& block : nested) blocks.emplace_back(std::move(block));
    } else {
      TRY(odf_text_element(child, context, blocks, grouper));
    }
  }
  flush_block_style(grouper, blocks);
  return blocks;
}

}  // namespace

Result<std::vector<Block>> odf_list(const XmlNode& list, OdfContext& context, std::uint64_t level,
                                    const std::string* inherited_style,
                                    std::span<const std::uint64_t> enclosing_numbers) {
  std::optional<std::string> style_name;
  if (auto own = odf_attr(list, odf_ns::text, "style-name")) {
    style_name = std::string(*own);
  } else if (inherited_style) {
    style_name = *inherited_style;
  }
  const OdfListStyle* style = nullptr;
  if (style_name) {
    if (auto it = context.styles.list_styles.find(*style_name); it != context.styles.list_styles.end()) {
      style = &it->second;
    }
  }
  const OdfListLevel record = style && level <= 9 ? (*style)[static_cast<std::size_t>(level)] : OdfListLevel{};
  const bool numbered = record.style != ListStyle::Bullet;

  std::uint64_t base = record.start;
  if (numbered) {
    if (auto id = odf_attr(list, odf_ns::text, "continue-list")) {
      if (auto it = context.list_counters_by_id.find(std::string(*id)); it != context.list_counters_by_id.end()) {
        base = it->second;
      }
    } else if (attr_is_true(list, "continue-numbering")) {
      auto it = context.list_counters_by_style.find({*style_name, level});
      if (it != context.list_counters_by_style.end()) base = it->second;
    }
  }

  std::vector<Block> out;
  PendingList pending;
  pending.list.start = base;
  pending.list.style = record.style;
  std::uint64_t count = 0;
  bool first_item = true;
  std::vector<std::uint64_t> numbers(enclosing_numbers.begin(), enclosing_numbers.end());
  numbers.emplace_back(0);
  const std::string* inner_style = style_name ? &*style_name : nullptr;

  for (const XmlNode& child : list.children) {
    const bool is_item = odf_is(child, odf_ns::text, "list-item");
    if (!is_item && !odf_is(child, odf_ns::text, "list-header")) continue;
    std::uint64_t number = saturating_add(base, count);
    if (is_item && numbered) {
      if (auto v = start_value(child)) {
        if (first_item) {
          pending.list.start = *v;
        } else {
          pending.close_into(out);
          pending.list.start = *v;
          count = 0;
        }
        base = *v;
        number = *v;
      }
    }
    numbers.back() = number;
    TRY_ASSIGN(std::vector<Block> content, item_blocks(child, context, level, inner_style, numbers));
    if (!is_item) {
      pending.close_into(out);
      for (Block& block : content) out.emplace_back(std::move(block));
      base = saturating_add(base, count);
      pending.list.start = base;
      count = 0;
      continue;
    }
    ListItem item;
    item.blocks = std::move(content);
    item.label = item_label(style, level, numbers);
    pending.list.items.emplace_back(std::move(item));
    ++count;
    first_item = false;
  }
  pending.close_into(out);

  if (numbered && !out.empty()) {
    const std::uint64_t next = saturating_add(base, count);
    context.list_counters_by_style[{*style_name, level}] = next;
    if (auto id = odf_attr(list, odf_ns::xml, "id")) context.list_counters_by_id[std::string(*id)] = next;
  }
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
    value = saturating_add(counters.value[index], 1);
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
