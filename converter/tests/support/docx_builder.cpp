#include "docx_builder.h"

#include "zip_writer.h"

namespace test_support {

const char* const docx_namespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\""
    " xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\"";

namespace {

constexpr std::string_view rel_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string rels_part(std::string_view content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         std::string(content) + "</Relationships>";
}

std::string rels_path(const std::string& part) {
  const auto slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

}  // namespace

std::string docx_part(std::string_view root, std::string_view content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:" + std::string(root) + docx_namespaces +
         ">" + std::string(content) + "</w:" + std::string(root) + ">";
}

std::string run(std::string_view text, std::string_view rpr) {
  std::string out = "<w:r>";
  if (!rpr.empty()) out += "<w:rPr>" + std::string(rpr) + "</w:rPr>";
  return out + "<w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}

std::string para(std::string_view text, std::string_view ppr) {
  std::string out = "<w:p>";
  if (!ppr.empty()) out += "<w:pPr>" + std::string(ppr) + "</w:pPr>";
  if (!text.empty()) out += run(text);
  return out + "</w:p>";
}

std::string relationship(std::string_view id, std::string_view type, std::string_view target, bool external) {
  std::string full_type = type.find(':') == std::string_view::npos ? std::string(rel_base) + std::string(type)
                                                                   : std::string(type);
  std::string out = "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + full_type + "\" Target=\"" +
                    std::string(target) + "\"";
  if (external) out += " TargetMode=\"External\"";
  return out + "/>";
}

std::string package_rels(std::string_view main_part) {
  return rels_part(relationship("rId1", "officeDocument", main_part));
}

std::vector<std::uint8_t> build_docx(const DocxLayout& layout) {
  ZipWriter zip;
  // Stored entries keep the many small test packages quick to build; the
  // committed fixtures cover deflated parts.
  const bool deflate = false;
  zip.add("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>",
          deflate);
  if (layout.package_rels) {
    zip.add("_rels/.rels", package_rels("/" + layout.main_path), deflate);
  }
  std::string doc_rels = layout.document_rels;
  if (layout.styles) {
    doc_rels += relationship("rIdStyles", "styles", "styles.xml");
    zip.add("word/styles.xml", docx_part("styles", *layout.styles), deflate);
  }
  if (layout.numbering) {
    doc_rels += relationship("rIdNumbering", "numbering", "numbering.xml");
    zip.add("word/numbering.xml", docx_part("numbering", *layout.numbering), deflate);
  }
  if (layout.footnotes) {
    doc_rels += relationship("rIdFootnotes", "footnotes", "footnotes.xml");
    zip.add("word/footnotes.xml", docx_part("footnotes", *layout.footnotes), deflate);
    if (!layout.footnote_rels.empty())
      zip.add("word/_rels/footnotes.xml.rels", rels_part(layout.footnote_rels), deflate);
  }
  if (layout.endnotes) {
    doc_rels += relationship("rIdEndnotes", "endnotes", "endnotes.xml");
    zip.add("word/endnotes.xml", docx_part("endnotes", *layout.endnotes), deflate);
  }
  zip.add(rels_path(layout.main_path), rels_part(doc_rels), deflate);
  zip.add(layout.main_path, docx_part("document", "<w:body>" + layout.body + "</w:body>"), deflate);
  for (const auto& [name, data] : layout.parts) zip.add(name, data, deflate);
  return zip.finish();
}

}  // namespace test_support
