// The end of an RTF paragraph: a table cell's content, a quote or code line,
// a heading, a list item, display math or a plain paragraph.
#include <limits>
#include <string>
#include <utility>

#include "base/text/white_space.h"
#include "formats/rtf/interpreter.h"
#include "math/display_math.h"
#include "model/list_numbers.h"

namespace converter {
namespace {

struct ListChoice {
  ListStyle style = ListStyle::Bullet;
  std::uint64_t number = 0;
  std::optional<std::string> label;
  std::int32_t key = 0;
};

ListStyle as_style(std::uint8_t code) {
  return code <= 5 ? static_cast<ListStyle>(code) : ListStyle::Decimal;
}

std::optional<std::string> template_label(const RtfListDefinition& def, const RtfListLevel& level,
                                          const std::array<RtfCounterSlot, 9>& slots, ListStyle style,
                                          std::uint64_t number) {
  if (!level.parts || level.parts->empty()) return std::nullopt;
  std::string text;
  for (const RtfTemplatePart& part : *level.parts) {
    if (!part.is_level) {
      text += part.literal;
      continue;
    }
    const std::size_t k = part.level > 8 ? 8 : part.level;
    const ListStyle shown = level.legal ? ListStyle::Decimal : as_style(def[k].style);
    append_list_number(text, shown, slots[k].started ? slots[k].number : def[k].start);
  }
  if (text == list_marker_label(style, number)) return std::nullopt;
  return text;
}

std::optional<ListChoice> choose_list(RtfInterpreter& st, const std::optional<std::string>& list_text) {
  const RtfGroupState& g = st.group;
  if (g.ls) {
    const auto it = st.tables.lists.find(*g.ls);
    if (it != st.tables.lists.end()) {
      const RtfListDefinition& def = it->second;
      const RtfListLevel& level = def[g.ilvl > 8 ? 8 : g.ilvl];
      if (level.style == 0) return ListChoice{ListStyle::Bullet, 0, std::nullopt, *g.ls};
      if (level.style == rtf_no_number) return std::nullopt;
      ListChoice c;
      c.style = as_style(level.style);
      c.key = *g.ls;
      c.number = rtf_next_list_number(st.counters, *g.ls, g.ilvl, level.start);
      c.label = template_label(def, level, st.counters[*g.ls], c.style, c.number);
      return c;
    }
    ListChoice c{ListStyle::Bullet, 0, std::nullopt, *g.ls};
    if (list_text) {
      const std::string_view t = trim_white_space(*list_text);
      if (!t.empty()) c.label = std::string(t);
    }
    return c;
  }
  if (g.pn == 0) return ListChoice{ListStyle::Bullet, 0, std::nullopt, -1};
  if (g.pn == 255) {
    if (!list_text || is_blank(*list_text)) return std::nullopt;
    return ListChoice{ListStyle::Bullet, 0, std::string(trim_white_space(*list_text)), -2};
  }
  ListChoice c{ListStyle::Decimal, 0, std::nullopt, -1};
  std::uint64_t value = 0;
  std::size_t digits = 0;
  bool overflow = false;
  if (list_text) {
    for (char ch : *list_text) {
      if (ch < '0' || ch > '9') break;
      ++digits;
      const unsigned d = static_cast<unsigned>(ch - '0');
      if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
      if (!overflow) value = value * 10 + d;
    }
  }
  if (digits > 0) {
    constexpr std::uint64_t cap = 4294967295u;
    c.number = overflow || value > cap ? cap : value;
    auto& slots = st.counters[rtf_pn_key];
    const std::size_t slot = g.ilvl > 8 ? 8 : g.ilvl;
    slots[slot] = {c.number, true};
    for (std::size_t i = slot + 1; i < 9; ++i) slots[i].started = false;
  } else {
    c.number = rtf_next_list_number(st.counters, rtf_pn_key, g.ilvl, 1);
  }
  return c;
}

}  // namespace

std::uint64_t rtf_next_list_number(RtfCounters& counters, std::int32_t key, std::uint32_t level, std::uint64_t start) {
  auto& slots = counters[key];
  const std::size_t i = level > 8 ? 8 : level;
  RtfCounterSlot& slot = slots[i];
  if (slot.started) {
    if (slot.number != std::numeric_limits<std::uint64_t>::max()) ++slot.number;
  } else {
    slot = {start, true};
  }
  for (std::size_t j = i + 1; j < 9; ++j) slots[j].started = false;
  return slot.number;
}

Result<void> rtf_flush_paragraph(RtfInterpreter& st) {
  std::vector<Inline> runs = rtf_take_runs(st);
  std::optional<std::string> list_text = std::exchange(st.list_text, std::nullopt);
  const bool display = std::exchange(st.display_math, false);
  const RtfGroupState& g = st.group;

  if (g.in_table) {
    const std::size_t d = g.itap < 1 ? 1 : g.itap;
    rtf_add_cell_paragraph(st.table_stack, d, g.block_style, std::move(runs));
    return {};
  }
  TRY(rtf_finish_top_table(st));
  if (g.block_style != BlockStyle::None) {
    flush_list_items(st.blocks, st.list_items);
    push_styled_paragraph(st.grouper, g.block_style, std::move(runs), st.blocks);
    return {};
  }
  if (inlines_blank(runs)) {
    flush_block_style(st.grouper, st.blocks);
    flush_list_items(st.blocks, st.list_items);
    return {};
  }
  std::optional<ListChoice> list = choose_list(st, list_text);
  if (list && list->label) TRY(st.budget.charge(list->label->size() + output_item_bytes, "list labels"));

  if (g.heading) {
    flush_block_style(st.grouper, st.blocks);
    flush_list_items(st.blocks, st.list_items);
    clear_emphasis(runs, g.style_flags);
    if (list && list->style != ListStyle::Bullet) {
      std::string prefix = list->label ? *list->label : list_marker_label(list->style, list->number);
      prefix += ' ';
      TRY(st.budget.charge(prefix.size(), "heading numbers"));
      runs.insert(runs.begin(), Text{std::move(prefix)});
    }
    st.blocks.push_back(Heading{std::move(runs), std::nullopt, *g.heading});
    return {};
  }
  if (list) {
    PendingListItem item;
    item.blocks.push_back(Paragraph{std::move(runs)});
    item.label = std::move(list->label);
    item.list_id = static_cast<std::uint64_t>(static_cast<std::int64_t>(list->key));
    item.style = list->style;
    item.level = g.ilvl;
    item.number = list->number;
    st.list_items.push_back(std::move(item));
    return {};
  }
  flush_block_style(st.grouper, st.blocks);
  flush_list_items(st.blocks, st.list_items);
  if (display) {
    if (auto formulas = display_math_from_inlines(runs)) {
      for (std::string& f : *formulas) st.blocks.push_back(DisplayMath{std::move(f)});
      return {};
    }
  }
  st.blocks.push_back(Paragraph{std::move(runs)});
  return {};
}

}  // namespace converter
