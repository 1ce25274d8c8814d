#include "support/hostile_budget.h"

#include <string>
#include <string_view>
#include <utility>

#include "support/docx_builder.h"
#include "support/odf_builder.h"
#include "support/zip_writer.h"

namespace test_support {
namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Deflated, as a real package is: the point is how little input it takes.
Bytes docx_package(const std::string& body, const std::string& document_rels, const Parts& parts) {
  ZipWriter zip;
  zip.add("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  zip.add("_rels/.rels", package_rels("/word/document.xml"));
  zip.add("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              document_rels + "</Relationships>");
  zip.add("word/document.xml", docx_part("document", "<w:body>" + body + "</w:body>"));
  for (const auto& [name, data] : parts) zip.add(name, data);
  return zip.finish();
}

std::string chart_drawing(std::string_view id) {
  return "<w:p><w:r><w:drawing><wp:inline><wp:docPr id=\"1\" name=\"c\"/><a:graphic><a:graphicData>"
         "<c:chart r:id=\"" + std::string(id) + "\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
}

std::string chart_part(std::string_view plot) {
  return "<?xml version=\"1.0\"?><c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea>" +
         std::string(plot) + "</c:plotArea></c:chart></c:chartSpace>";
}

std::string chart_series(std::string_view name, std::string_view cat, std::string_view val) {
  return "<c:ser><c:tx><c:v>" + std::string(name) + "</c:v></c:tx><c:cat><c:strLit>" + std::string(cat) +
         "</c:strLit></c:cat><c:val><c:numLit>" + std::string(val) + "</c:numLit></c:val></c:ser>";
}

std::string points(std::initializer_list<std::string_view> texts) {
  std::string out = "<c:ptCount val=\"" + std::to_string(texts.size()) + "\"/>";
  std::size_t i = 0;
  for (std::string_view t : texts) {
    out += "<c:pt idx=\"" + std::to_string(i++) + "\"><c:v>" + std::string(t) + "</c:v></c:pt>";
  }
  return out;
}

// The automatic styles first, as the cases read best.
Bytes odf_text_package(std::string_view automatic_styles, std::string_view body, const Parts& parts = {}) {
  return odf_text_document(body, automatic_styles, "", parts);
}

}  // namespace

Bytes make_chart_many_refs(std::size_t n) {
  // Real chart parts are mostly formatting: the table is small.
  const std::string formatting =
      "<c:extLst>" + repeated("<c:ext uri=\"x\"><a:ln w=\"9525\"/></c:ext>", 1500) + "</c:extLst>";
  const std::string cats = points({"Q1", "Q2", "Q3"});
  const std::string plot = "<c:barChart>" + chart_series("North", cats, points({"10", "20", "30"})) +
                           chart_series("South", cats, points({"40", "50", "60"})) + formatting + "</c:barChart>";
  return docx_package(repeated(chart_drawing("rIdC"), n), relationship("rIdC", "chart", "charts/chart1.xml"),
                      {{"word/charts/chart1.xml", chart_part(plot)}});
}

Bytes make_chart_huge_ptcount(std::size_t n) {
  const std::string count = "<c:ptCount val=\"" + std::to_string(n) + "\"/>";
  const std::string plot = "<c:lineChart>" + chart_series("S", count, count) + "</c:lineChart>";
  return docx_package(chart_drawing("rIdC"), relationship("rIdC", "chart", "charts/chart1.xml"),
                      {{"word/charts/chart1.xml", chart_part(plot)}});
}

Bytes make_chart_sparse_point(std::size_t n) {
  const std::string last = std::to_string(n == 0 ? 0 : n - 1);
  const std::string count = "<c:ptCount val=\"" + std::to_string(n) + "\"/>";
  const std::string plot = "<c:lineChart>" +
                           chart_series("S", count + "<c:pt idx=\"" + last + "\"><c:v>z</c:v></c:pt>",
                                        count + "<c:pt idx=\"" + last + "\"><c:v>9</c:v></c:pt>") +
                           "</c:lineChart>";
  return docx_package(chart_drawing("rIdC"), relationship("rIdC", "chart", "charts/chart1.xml"),
                      {{"word/charts/chart1.xml", chart_part(plot)}});
}

Bytes make_docx_long_lvltext(std::size_t n) {
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1." + std::string(30000, 'x') + "\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
  const std::string item =
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t>i</w:t></w:r></w:p>";
  return docx_package(repeated(item, n), relationship("rIdN", "numbering", "numbering.xml"),
                      {{"word/numbering.xml", docx_part("numbering", numbering)}});
}

Bytes make_docx_shared_long_link(std::size_t n) {
  const std::string target = "https://x.test/" + std::string(100000, 'a');
  const std::string link = "<w:p><w:hyperlink r:id=\"rIdL\"><w:r><w:t>a</w:t></w:r></w:hyperlink></w:p>";
  return docx_package(repeated(link, n), relationship("rIdL", "hyperlink", target, true), {});
}

Bytes make_docx_grid_fillers(std::size_t n) {
  const std::string row =
      "<w:tr><w:trPr><w:gridBefore w:val=\"1000\"/></w:trPr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc></w:tr>";
  return docx_package("<w:tbl>" + repeated(row, n) + "</w:tbl>", "", {});
}

Bytes make_odf_long_num_prefix(std::size_t n) {
  const std::string style = "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" "
                            "style:num-format=\"1\" style:num-prefix=\"" + std::string(100000, 'p') +
                            "\"/></text:list-style>";
  return odf_text_package(style, "<text:list text:style-name=\"L1\">" +
                                     repeated("<text:list-item><text:p>i</text:p></text:list-item>", n) +
                                     "</text:list>");
}

Bytes make_odf_long_outline_prefix(std::size_t n) {
  const std::string style = "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" "
                            "style:num-format=\"1\" style:num-prefix=\"" + std::string(100000, 'p') +
                            "\"/></text:outline-style>";
  return odf_text_package(style, repeated("<text:h text:outline-level=\"1\">h</text:h>", n));
}

Bytes make_odf_formula_many_frames(std::size_t n) {
  const std::string math = "<?xml version=\"1.0\"?><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mrow>" +
                           repeated("<mi>x</mi><mo>+</mo>", 50000) + "<mi>y</mi></mrow></math>";
  const std::string frame = "<draw:frame><draw:object xlink:href=\"./Object 1\"/></draw:frame>";
  return odf_text_package("", "<text:p>" + repeated(frame, n) + "</text:p>", {{"Object 1/content.xml", math}});
}

Bytes make_odf_shared_control_label(std::size_t n) {
  const std::string forms = "<office:forms><form:form><form:checkbox form:id=\"c1\" form:current-state=\"checked\" "
                            "form:label=\"" + std::string(100000, 'l') + "\"/></form:form></office:forms>";
  const std::string row =
      "<table:table-row><table:table-cell><draw:control draw:control=\"c1\"/></table:table-cell></table:table-row>";
  return odf_text_package("", "<table:table table:name=\"T\">" + forms + repeated(row, n) + "</table:table>");
}

Bytes make_odf_many_repeated_tables(std::size_t n) {
  const std::string table = "<table:table><table:table-row><table:table-cell table:number-columns-repeated=\"1000\">"
                            "<text:p>" + std::string(1024, 't') + "</text:p></table:table-cell></table:table-row>"
                            "</table:table>";
  return odf_text_package("", repeated(table, n));
}

}  // namespace test_support
