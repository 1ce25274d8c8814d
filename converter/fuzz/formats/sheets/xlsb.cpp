// The XLSB road: the input is split at "\n--part--\n" lines into the
// workbook, styles, shared-string and two sheet parts of a package whose
// relationships are fixed, so mutations reach the BIFF12 records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "support/zip_writer.h"

namespace {

// Prefix joined with "/" to every relationship type below.
constexpr std::string_view rels_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Wraps the given relationship elements in the package Relationships root.
std::string relationships(std::string_view body) {
  return "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         std::string(body) + "</Relationships>";
}

// Builds one relationship element whose Type is rels_ns followed by "/" and type.
std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(rels_ns) + "/" + std::string(type) +
         "\" Target=\"" + std::string(target) + "\"/>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::string_view names[] = {"xl/workbook.bin", "xl/styles.bin", "xl/sharedStrings.bin",
                                               "xl/worksheets/sheet1.bin", "xl/worksheets/sheet2.bin"};
  // Static, so both relationship parts are built once per process rather than once per input.
  static const std::string package_rels = relationships(relationship("r1", "officeDocument", "xl/workbook.bin"));
  static const std::string workbook_rels = relationships(
      relationship("rId1", "worksheet", "worksheets/sheet1.bin") +
      relationship("rId2", "worksheet", "worksheets/sheet2.bin") + relationship("rS", "styles", "styles.bin") +
      relationship("rT", "sharedStrings", "sharedStrings.bin"));

  test_support::ZipWriter zip;
  // The relationship parts are added before the split parts and never come from the input.
  zip.add("_rels/.rels", package_rels, false);
  zip.add("xl/_rels/workbook.bin.rels", workbook_rels, false);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view separator = "\n--part--\n";
  // The input is cut at each separator into the parts in name order. For example, "A\n--part--\nB"
  // gives workbook.bin "A" and styles.bin "B", and the three sheet and string parts are left out.
  for (std::string_view name : names) {
    const std::size_t cut = input.find(separator);
    zip.add(std::string(name), input.substr(0, cut), false);
    if (cut == std::string_view::npos) break;
    // Skips the 10-character separator itself.
    input.remove_prefix(cut + separator.size());
  }
  const auto bytes = zip.finish();
  // The archive is passed as a spreadsheet, and the Markdown is discarded.
  auto markdown = converter::to_markdown_bytes(converter::ByteView(bytes), converter::DocumentFormat::Spreadsheet);
  (void)markdown;
  return 0;
}
