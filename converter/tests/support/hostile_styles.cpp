#include "support/hostile_styles.h"
#include "support/odf_builder.h"

#include <string>

#include "support/docx_builder.h"

namespace test_support {
namespace {

std::string number(std::size_t i) { return std::to_string(i); }

// Styles Xi based on X(i-1), each toggling italic; the first is also bold
// and carries `root_ppr`.
std::string docx_chain(std::size_t n, const char* type, const char* prefix, const std::string& root_ppr) {
  std::string xml;
  xml.reserve(n * 160 + root_ppr.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string id = std::string(prefix) + number(i);
    xml += "<w:style w:type=\"";
    xml += type;
    xml += "\" w:styleId=\"" + id + "\"><w:name w:val=\"Chain " + id + "\"/>";
    if (i == 0) {
      xml += root_ppr + "<w:rPr><w:b/><w:i/></w:rPr>";
    } else {
      xml += "<w:basedOn w:val=\"" + std::string(prefix) + number(i - 1) + "\"/><w:rPr><w:i/></w:rPr>";
    }
    xml += "</w:style>";
  }
  return xml;
}

}  // namespace

ZipBytes make_docx_style_chain(std::size_t n) {
  DocxLayout layout;
  layout.styles = docx_chain(n, "paragraph", "S", "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr>");
  layout.numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1.\"/><w:pStyle w:val=\"Elsewhere\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
  layout.body.reserve(n * 90);
  for (std::size_t i = 0; i < n; ++i) layout.body += para("p" + number(i), "<w:pStyle w:val=\"S" + number(i) + "\"/>");
  return build_docx(layout);
}

ZipBytes make_docx_run_style_chain(std::size_t n) {
  DocxLayout layout;
  layout.styles = docx_chain(n, "character", "C", "");
  layout.body.reserve(n * 80 + 16);
  layout.body += "<w:p>";
  for (std::size_t i = 0; i < n; ++i) {
    layout.body += run("r" + number(i) + " ", "<w:rStyle w:val=\"C" + number(i) + "\"/>");
  }
  layout.body += "</w:p>";
  return build_docx(layout);
}

ZipBytes make_odf_style_chain(std::size_t n) {
  std::string styles;
  styles.reserve(n * 110 + 256);
  for (std::size_t i = 0; i < n; ++i) {
    styles += "<style:style style:family=\"paragraph\" style:name=\"";
    if (i == 0) {
      styles += "Quotations\"><style:text-properties fo:font-weight=\"bold\"/>";
    } else {
      styles += "P" + number(i) + "\" style:parent-style-name=\"" +
                (i == 1 ? std::string("Quotations") : "P" + number(i - 1)) + "\">";
    }
    styles += "</style:style>";
  }

  std::string content;
  content.reserve(n * 60 + 256);
  for (std::size_t i = 0; i < n; ++i) {
    content += "<text:p text:style-name=\"" + (i == 0 ? std::string("Quotations") : "P" + number(i)) + "\">p" +
               number(i) + "</text:p>";
  }
  return odf_text_document(content, "", styles);
}

}  // namespace test_support
