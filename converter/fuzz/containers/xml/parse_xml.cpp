// Bytes to parse_xml, then the queries over whatever tree comes out.
#include <cstddef>
#include <cstdint>

#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto root = converter::parse_xml(std::span<const std::uint8_t>(data, size));
  // Input that does not parse ends the run.
  if (!root) return 0;
  std::size_t elements = 0;
  // Every descendant of the root's children is visited. Element nodes are counted and run through
  // alternate-content selection and the namespaced "Requires" lookup.
  for (const converter::XmlNode& n : converter::xml_descendants(root->children)) {
    if (!n.is_element()) continue;
    ++elements;
    (void)converter::select_alternate_content(n.children, converter::docx_understood_namespaces);
    (void)converter::xml_attr_ns(n.attributes, converter::ns::markup_compatibility, "Requires");
  }
  (void)converter::xml_text_content(root->children);
  // Returns 0 whatever the count.
  return elements > 0 ? 0 : 0;
}
