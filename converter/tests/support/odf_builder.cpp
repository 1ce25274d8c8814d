#include "support/odf_builder.h"

namespace test_support {
std::string odf_content_xml(std::string_view body_kind, std::string_view body, std::string_view automatic_styles,
                            std::string_view forms) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
  xml.reserve(xml.size() + std::char_traits<char>::length(odf_namespaces) + body.size() + automatic_styles.size() + forms.size() + 160);
  xml += odf_namespaces;
  xml += " office:version=\"1.3\"><office:automatic-styles>";
  xml += automatic_styles;
  xml += "</office:automatic-styles><office:body><office:";
  xml += body_kind;
  xml += ">";
  xml += forms;
  xml += body;
  xml += "</office:";
  xml += body_kind;
  xml += "></office:body></office:document-content>";
  return xml;
}

std::string odf_styles_xml(std::string_view styles) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
  xml.reserve(xml.size() + std::char_traits<char>::length(odf_namespaces) + styles.size() + 80);
  xml += odf_namespaces;
  xml += " office:version=\"1.3\"><office:styles>";
  xml += styles;
  xml += "</office:styles></office:document-styles>";
  return xml;
}

ZipBytes odf_text_document(std::string_view body, std::string_view automatic_styles, std::string_view styles,
                           const std::vector<std::pair<std::string, std::string>>& parts) {
  ZipWriter zip;
  zip.add("mimetype", "application/vnd.oasis.opendocument.text", false);
  zip.add("content.xml", odf_content_xml("text", body, automatic_styles));
  if (!styles.empty()) zip.add("styles.xml", odf_styles_xml(styles));
  for (const auto& [name, data] : parts) zip.add(name, data);
  return zip.finish();
}

}  // namespace test_support
