#include "formats/ooxml/drawing/chart.h"

#include <algorithm>
#include <string>

#include "conversion_limits.h"
#include "formats/ooxml/drawing/diagram.h"
#include "formats/ooxml/drawing/names.h"
#include "formats/ooxml/drawing/walk.h"
#include "model/inlines.h"
#include "builders/table_builder.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

bool is_c(const XmlNode& n, std::string_view local) {
  return n.is_element() && n.name == local && n.ns && *n.ns == drawingml_ns::c;
}

const XmlNode* c_child(const XmlNode& parent, std::string_view local) {
  for (const XmlNode& ch : parent.children) {
    if (is_c(ch, local)) return &ch;
  }
  return nullptr;
}

std::optional<std::uint64_t> decimal_attr(const XmlNode& n, std::string_view local) {
  for (const XmlAttribute& a : n.attributes) {
    if (a.name != local || a.ns) continue;
    std::string_view s = a.value;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::uint64_t v = 0;
    for (char ch : s) {
      if (ch < '0' || ch > '9') return std::nullopt;
      v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return v;
  }
  return std::nullopt;
}

std::string point_text(const XmlNode& v) { return clean_text(xml_text_content(v.children)); }

// The text of a title or axis title. A title linked to a cell holds the
// cell reference (c:f) beside the cached text (c:v) and no paragraphs; the
// reference is not text, so then the cached values are the title.
std::string title_text(const XmlNode& title) {
  bool paragraphs = false;
  std::string cached;
  bool any_cached = false;
  walk_elements(title.children, [&](const XmlNode& n) {
    if (!n.ns) return true;
    if (*n.ns == drawingml_ns::a && n.name == "p") {
      if (!trim_white_space(xml_text_content(n.children)).empty()) paragraphs = true;
      return false;
    }
    if (*n.ns == drawingml_ns::c && n.name == "v") {
      cached += xml_text_content(n.children);
      any_cached = true;
      return false;
    }
    return true;
  });
  if (!paragraphs && any_cached) return clean_text(cached);
  return clean_text(drawingml_text(title.children));
}

// One more than the largest point index below the count, over every level
// of a cache; 0 when no point is there.
std::uint64_t slots_present(const std::vector<const XmlNode*>& groups, std::uint64_t count) {
  std::uint64_t slots = 0;
  for (const XmlNode* g : groups) {
    for (const XmlNode& pt : g->children) {
      if (!is_c(pt, "pt")) continue;
      const auto idx = decimal_attr(pt, "idx");
      if (idx && *idx < count && *idx >= slots) slots = *idx + 1;
    }
  }
  return slots;
}

// Fills one level of a cache: each point goes to the slot its index names.
void fill_slots(const XmlNode& group, std::uint64_t slots, std::vector<std::string>& out) {
  const std::size_t base = out.size();
  out.resize(base + slots);
  for (const XmlNode& pt : group.children) {
    if (!is_c(pt, "pt")) continue;
    const auto idx = decimal_attr(pt, "idx");
    if (!idx || *idx >= slots) continue;
    if (const XmlNode* v = c_child(pt, "v")) out[base + *idx] = point_text(*v);
  }
}

// The texts of a category or value reference, and how many the cache
// declares. Cached points are placed by their index, so a missing point
// leaves an empty slot instead of moving every later value up; slots run
// to the last point present, not to the declared count, which costs
// nothing to write. A point count the budget cannot hold drops the cache.
// Values outside any counted cache are taken in document order.
struct CacheTexts {
  std::vector<std::string> texts;
  std::uint64_t declared = 0;
};

CacheTexts cache_texts(const XmlNode* element, std::uint64_t& budget) {
  CacheTexts out;
  if (!element) return out;
  walk_elements(element->children, [&](const XmlNode& n) {
    if (!n.ns || *n.ns != drawingml_ns::c) return true;
    if (n.name == "v") {
      out.texts.push_back(point_text(n));
      ++out.declared;
      return false;
    }
    const XmlNode* pt_count = c_child(n, "ptCount");
    if (!pt_count) return true;
    const auto count = decimal_attr(*pt_count, "val");
    if (!count) return true;
    std::vector<const XmlNode*> groups;
    for (const XmlNode& ch : n.children) {
      if (is_c(ch, "lvl")) groups.push_back(&ch);
    }
    if (groups.empty()) groups.push_back(&n);
    if (*count > limits::max_expansion) return false;
    const std::uint64_t slots = slots_present(groups, *count);
    if (slots * groups.size() > budget) return false;
    budget -= slots * groups.size();
    for (const XmlNode* g : groups) fill_slots(*g, slots, out.texts);
    out.declared += *count * groups.size();
    return false;
  });
  return out;
}

struct Series {
  std::string name;
  std::vector<std::string> values;
};

TableCell text_cell(std::string text) {
  Text t;
  t.text = std::move(text);
  Paragraph p;
  p.content.emplace_back(std::move(t));
  TableCell cell;
  cell.content.emplace_back(std::in_place_type<Paragraph>, std::move(p));
  return cell;
}

}  // namespace

std::vector<Block> chart_to_table(const std::vector<XmlNode>& nodes) {
  OutputBudget unlimited(OutputBudget::unlimited);
  return chart_to_table(nodes, unlimited);
}

std::vector<Block> chart_to_table(const std::vector<XmlNode>& nodes, OutputBudget& output) {
  std::vector<Block> out;
  if (const XmlNode* title = find_element(nodes, drawingml_ns::c, "title")) {
    std::string text = title_text(*title);
    if (!trim_white_space(text).empty()) out.push_back(Paragraph{{Text{std::move(text), true, false, false, false}}});
  }

  std::uint64_t budget = limits::max_expansion;
  std::vector<Series> series;
  CacheTexts categories;
  walk_elements(nodes, [&](const XmlNode& n) {
    if (!is_c(n, "ser")) return true;
    Series s;
    if (const XmlNode* tx = c_child(n, "tx")) {
      if (const XmlNode* v = find_element(tx->children, drawingml_ns::c, "v")) s.name = point_text(*v);
    }
    CacheTexts cats = cache_texts(c_child(n, "cat"), budget);
    s.values = std::move(cache_texts(c_child(n, "val"), budget).texts);
    if (categories.declared == 0) categories = std::move(cats);
    series.push_back(std::move(s));
    return true;
  });
  if (series.empty() || categories.declared == 0) return out;

  // A row per declared category, up to the last one with a category or a
  // value: the rows after it are empty.
  std::uint64_t rows_present = categories.texts.size();
  for (const Series& s : series) rows_present = std::max<std::uint64_t>(rows_present, s.values.size());
  const std::uint64_t row_count = std::min(categories.declared, rows_present);

  std::string axis_title;
  if (const XmlNode* cat_ax = find_element(nodes, drawingml_ns::c, "catAx")) {
    if (const XmlNode* t = c_child(*cat_ax, "title")) axis_title = title_text(*t);
  }

  // A table wider than the cell budget allows keeps as many rows as fit.
  const std::uint64_t width = series.size() + 1;
  std::uint64_t rows_fit = limits::max_expansion / width;
  std::size_t shown = static_cast<std::size_t>(row_count);
  if (rows_fit <= shown) shown = rows_fit == 0 ? 0 : static_cast<std::size_t>(rows_fit - 1);

  // Each cell holds a paragraph of one text: three records before any text.
  const std::uint64_t cost = (shown + std::uint64_t{1}) * width * 3 * output_item_bytes;
  if (cost > output.remaining()) {
    output.add(cost, "charts");
    return out;
  }

  std::vector<TableRow> rows;
  rows.reserve(shown + 1);
  TableRow header;
  header.reserve(width);
  header.push_back(text_cell(std::move(axis_title)));
  for (Series& s : series) header.push_back(text_cell(std::move(s.name)));
  rows.push_back(std::move(header));
  for (std::size_t i = 0; i < shown; ++i) {
    TableRow row;
    row.reserve(width);
    row.push_back(text_cell(i < categories.texts.size() ? std::move(categories.texts[i]) : std::string()));
    for (Series& s : series) row.push_back(text_cell(i < s.values.size() ? std::move(s.values[i]) : std::string()));
    rows.push_back(std::move(row));
  }
  out.push_back(table_from_rows(std::move(rows), 1));
  return out;
}

}  // namespace converter
