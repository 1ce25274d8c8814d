#include "support/xlsx_builder.h"

#include "support/zip_writer.h"

namespace test_support {

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c); break;
    }
  }
  return out;
}

std::string worksheet_part(std::string_view sheet_data, std::string_view before, std::string_view after,
                           std::string_view ns) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
  out += ns;
  out += "\" xmlns:r=\"";
  out += office_rels_ns;
  out += "\">";
  out += before;
  out += "<sheetData>";
  out += sheet_data;
  out += "</sheetData>";
  out += after;
  out += "</worksheet>";
  return out;
}

std::string shared_strings_part(const std::vector<std::string>& texts) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"";
  out += spreadsheetml_ns;
  out += "\">";
  for (const std::string& t : texts) out += "<si><t xml:space=\"preserve\">" + xml_escape(t) + "</t></si>";
  out += "</sst>";
  return out;
}

std::string styles_part(const std::vector<std::pair<std::uint32_t, std::string>>& formats,
                        const std::vector<std::uint32_t>& xf_ids) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"";
  out += spreadsheetml_ns;
  out += "\"><numFmts>";
  for (const auto& [id, code] : formats) {
    out += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + xml_escape(code) + "\"/>";
  }
  out += "</numFmts><cellXfs>";
  for (std::uint32_t id : xf_ids) out += "<xf numFmtId=\"" + std::to_string(id) + "\"/>";
  out += "</cellXfs></styleSheet>";
  return out;
}

std::vector<std::uint8_t> build_xlsx(const XlsxLayout& layout) {
  ZipWriter zip;
  zip.add("[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>",
          layout.deflate);
  zip.add(
      "_rels/.rels",
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
          std::string(office_rels_ns) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
      layout.deflate);

  std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + layout.main_ns +
                         "\" xmlns:r=\"" + layout.rels_ns + "\">";
  if (!layout.workbook_pr.empty()) workbook += "<workbookPr " + layout.workbook_pr + "/>";
  workbook += "<sheets>";
  std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t k = 0; k < layout.sheets.size(); ++k) {
    const XlsxSheetLayout& sheet = layout.sheets[k];
    const std::string n = std::to_string(k + 1);
    workbook += "<sheet name=\"" + xml_escape(sheet.name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"";
    if (!sheet.state.empty()) workbook += " state=\"" + sheet.state + "\"";
    workbook += "/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + std::string(office_rels_ns) +
            "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    zip.add("xl/worksheets/sheet" + n + ".xml", sheet.part_xml, layout.deflate);
    if (!sheet.rels.empty()) {
      zip.add("xl/worksheets/_rels/sheet" + n + ".xml.rels",
              "<?xml version=\"1.0\"?><Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                  sheet.rels + "</Relationships>",
              layout.deflate);
    }
  }
  workbook += "</sheets></workbook>";
  if (layout.shared_strings) {
    rels += "<Relationship Id=\"rIdS\" Type=\"" + std::string(office_rels_ns) +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    zip.add("xl/sharedStrings.xml", *layout.shared_strings, layout.deflate);
  }
  if (layout.styles) {
    rels += "<Relationship Id=\"rIdT\" Type=\"" + std::string(office_rels_ns) + "/styles\" Target=\"styles.xml\"/>";
    zip.add("xl/styles.xml", *layout.styles, layout.deflate);
  }
  rels += layout.workbook_extra_rels;
  rels += "</Relationships>";
  zip.add("xl/workbook.xml", workbook, layout.deflate);
  zip.add("xl/_rels/workbook.xml.rels", rels, layout.deflate);
  for (const auto& [name, data] : layout.parts) zip.add(name, data, layout.deflate);
  return zip.finish();
}

}  // namespace test_support
