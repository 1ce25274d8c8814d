/*
 * Collects the checkbox form controls of one worksheet. The sheet's relationships are read and
 * settled, and the distinct VML drawing parts they name are resolved and charged for every listing
 * of the sheet. Each drawing is then read and settled, and every vml shape in it goes through
 * read_shape, which keeps visible Checkbox shapes that have a readable anchor and Checked value,
 * keyed by the anchored cell. Drawings that cannot be read are skipped, while errors from the
 * reads and the budget are returned.
 */
#include "formats/sheets/xlsx/vml_checkboxes.h"

#include <algorithm>
#include <string>

#include "base/text/white_space.h"
#include "containers/package/relationships.h"
#include "formats/sheets/xlsx/cell_reference.h"
#include "formats/sheets/xlsx/xml_names.h"
#include "model/inlines.h"

namespace converter {
namespace {

using xlsx::excel_ns;
using xlsx::is_element;
using xlsx::plain_attr;

constexpr std::string_view vml_drawing_type =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";

// Column and row of "col, offset, row, ...": the first three fields must
// read, each followed by a comma up to the third.
std::optional<CellPos> read_anchor(std::string_view text) {
  std::uint32_t fields[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const std::size_t comma = text.find(',');
    // The third field may end the text, so only the first two must be followed by a comma.
    if (k < 2 && comma == std::string_view::npos) return std::nullopt;
    const auto value = read_u32_decimal(trim_white_space(text.substr(0, comma)));
    if (!value) return std::nullopt;
    fields[k] = *value;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  // CellPos takes the row first: for "3, 15, 2, 10" the fields read 3, 15 and 2, giving row 2,
  // column 3, and the offset 15 is dropped.
  return CellPos{fields[2], fields[0]};
}

bool style_hidden(std::string_view style) {
  std::string packed;
  packed.reserve(style.size());
  for (char c : style) {
    if (c != ' ') packed.push_back(c);
  }
  // Only spaces are removed, so "visibility : hidden" still matches, but a tab inside it would
  // not.
  return packed.find("visibility:hidden") != std::string::npos;
}

void read_shape(const XmlNode& shape, CheckboxMap& out) {
  const XmlNode* data = xml_child(shape.children, excel_ns, "ClientData");
  if (!data) return;
  if (plain_attr(*data, "ObjectType") != std::optional<std::string_view>("Checkbox")) return;
  if (const auto style = plain_attr(shape, "style"); style && style_hidden(*style)) return;
  const XmlNode* anchor = xml_child(data->children, excel_ns, "Anchor");
  if (!anchor) return;
  const auto pos = read_anchor(xml_text_content(anchor->children));
  if (!pos) return;
  bool checked = false;
  if (const XmlNode* c = xml_child(data->children, excel_ns, "Checked")) {
    const std::string text = xml_text_content(c->children);
    const std::string_view value = trim_white_space(text);
    if (value == "1") {
      checked = true;
    } else if (value != "0") {
      return;
    }
  }
  std::string label;
  if (const XmlNode* box = xml_child(shape.children, ns::vml, "textbox")) {
    label = std::string(trim_white_space(collapse_whitespace(clean_text(xml_text_content(box->children)))));
  }
  // Several checkboxes anchored to one cell are all kept, in document order.
  out[*pos].push_back(SheetCheckbox{std::move(label), checked});
}

}  // namespace

Result<CheckboxMap> vml_checkboxes(Package& package, PartParseBudget& budget, std::string_view sheet_part) {
  CheckboxMap out;
  TRY_ASSIGN(const Relationships rels, parse_relationships(package, relationships_part_path(sheet_part)));
  TRY(budget.settle_relationships(sheet_part));
  std::vector<std::string> parts;
  for (const auto& [id, rel] : rels) {
    if (rel.external || rel.rel_type != vml_drawing_type) continue;
    if (auto resolved = resolve_reference(sheet_part, rel.target)) parts.push_back(resolved->path);
  }
  std::sort(parts.begin(), parts.end());
  // A drawing named by several relationships is then charged and read only once per listing.
  parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
  TRY(budget.charge_drawings(sheet_part, parts));

  for (const std::string& part : parts) {
    TRY_ASSIGN(const auto root, read_xml_part(package, part));
    // Settled right after its read, so bytes beyond the declared size are owed for every listing
    // before the next drawing is read.
    TRY(budget.settle(part));
    if (!root) continue;
    for (const XmlNode& node : xml_descendants(root->children)) {
      if (is_element(node, ns::vml, "shape")) read_shape(node, out);
    }
  }
  return out;
}

}  // namespace converter
