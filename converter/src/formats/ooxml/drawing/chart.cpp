#include "formats/ooxml/drawing/chart.h"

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

// Fills one level of a cache: each point goes to the slot its index names.
void fill_slots(const XmlNode& group, std::uint64_t count, std::vector<std::string>& out) {
  const std::size_t base = out.size();
  out.resize(base + count);
  for (const XmlNode& pt : group.children) {
    if (!is_c(pt, "pt")) continue;
    const auto idx = decimal_attr(pt, "idx");
    if (!idx || *idx >= count) continue;
    if (const XmlNode* v = c_child(pt, "v")) out[base + *idx] = point_text(*v);
  }
}

// The texts of a category or value reference. Cached points are placed by
// their index, so a missing point leaves an empty slot instead of moving
// every later value up; a point count the budget cannot hold drops the
// cache. Values outside any counted cache are taken in document order.
std::vector<std::string> cache_texts(const XmlNode* element, std::uint64_t& budget) {
  std::vector<std::string> texts;
  if (!element) return texts;
  walk_elements(element->children, [&](const XmlNode& n) {
    if (!n.ns || *n.ns != drawingml_ns::c) return true;
    if (n.name == "v") {
      texts.push_back(point_text(n));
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
    if (*count > limits::max_expansion || *count * groups.size() > budget) return false;
    budget -= *count * groups.size();
    for (const XmlNode* g : groups) fill_slots(*g, *count, texts);
    return false;
  });
  return texts;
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
  std::vector<Block> out;
  if (const XmlNode* title = find_element(nodes, drawingml_ns::c, "title")) {
    std::string text = title_text(*title);
    if (!trim_white_space(text).empty()) out.push_back(Paragraph{{Text{std::move(text), true, false, false, false}}});
  }

  std::uint64_t budget = limits::max_expansion;
  std::vector<Series> series;
  std::vector<std::string> categories;
  walk_elements(nodes, [&](const XmlNode& n) {
    if (!is_c(n, "ser")) return true;
    Series s;
    if (const XmlNode* tx = c_child(n, "tx")) {
      if (const XmlNode* v = find_element(tx->children, drawingml_ns::c, "v")) s.name = point_text(*v);
    }
    std::vector<std::string> cats = cache_texts(c_child(n, "cat"), budget);
    s.values = cache_texts(c_child(n, "val"), budget);
    if (categories.empty()) categories = std::move(cats);
    series.push_back(std::move(s));
    return true;
  });
  if (series.empty() || categories.empty()) return out;

  std::string axis_title;
  if (const XmlNode* cat_ax = find_element(nodes, drawingml_ns::c, "catAx")) {
    if (const XmlNode* t = c_child(*cat_ax, "title")) axis_title = title_text(*t);
  }

  // A table wider than the cell budget allows keeps as many rows as fit.
  const std::uint64_t width = series.size() + 1;
  std::uint64_t rows_fit = limits::max_expansion / width;
  std::size_t shown = categories.size();
  if (rows_fit <= shown) shown = rows_fit == 0 ? 0 : static_cast<std::size_t>(rows_fit - 1);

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
    row.push_back(text_cell(std::move(categories[i])));
    for (Series& s : series) row.push_back(text_cell(i < s.values.size() ? std::move(s.values[i]) : std::string()));
    rows.push_back(std::move(row));
  }
  out.push_back(table_from_rows(std::move(rows), 1));
  return out;
}

}  // namespace converter
