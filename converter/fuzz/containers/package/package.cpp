// Opens a package and reads every entry, parsing it as a part first (read
// for the parse only) and the XML-looking ones again from the kept bytes,
// then follows the package relationships.
#include <cstddef>
#include <cstdint>

#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "containers/xml/xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto package = converter::open_package(std::span<const std::uint8_t>(data, size));
  if (!package) return 0;
  for (const std::string& name : converter::package_entry_names(*package)) {
    (void)converter::has_entry(*package, name);
    (void)converter::read_xml_part(*package, name);
    auto entry = converter::read_entry(*package, name);
    if (!entry || !*entry) continue;
    const auto& bytes = ***entry;
    if (!bytes.empty() && (bytes[0] == '<' || bytes[0] == 0xEF || bytes[0] == 0xFF || bytes[0] == 0xFE))
      (void)converter::parse_xml(std::span<const std::uint8_t>(bytes));
  }
  auto rels = converter::parse_relationships(*package, "_rels/.rels");
  if (rels) {
    for (const auto& [id, rel] : *rels) {
      (void)converter::resolve_reference("", rel.target);
      (void)converter::resolve_part_target(*package, *rels, "", id);
    }
  }
  return 0;
}
