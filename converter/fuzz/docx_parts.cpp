// Reads arbitrary bytes as the XML parts of a Word package, so that
// mutations reach the DOCX reader rather than the archive checks. The input
// is split at NUL bytes into the main part, styles, numbering, footnotes, a
// chart and a diagram data part; the package around them is fixed.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert.h"

namespace {

// Writes the low 16 bits little-endian, low byte first. For example, 0x1234 becomes 0x34 then
// 0x12.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// Writes 32 bits as two little-endian halves, the low half first.
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Builds an uncompressed ZIP in memory. Each entry's local header, name and raw data go to out,
// while a matching central record accumulates in central. The central directory and the end record
// are appended after all entries.
std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& [name, data] : entries) {
    // zlib's CRC-32 of the raw data, seeded with 0. The same value goes in both headers.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // Taken before the local header is written, so the central record can point back at it.
    const auto offset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x04034B50);
    // Version needed is 20. Flags, method (0, stored) and the time and date fields are all zero.
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, crc);
    // Compressed and uncompressed sizes are equal because nothing is compressed.
    put32(out, static_cast<std::uint32_t>(data.size()));
    put32(out, static_cast<std::uint32_t>(data.size()));
    put16(out, static_cast<std::uint32_t>(name.size()));
    put16(out, 0);
    out += name;
    out += data;
    put32(central, 0x02014B50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, crc);
    put32(central, static_cast<std::uint32_t>(data.size()));
    put32(central, static_cast<std::uint32_t>(data.size()));
    put16(central, static_cast<std::uint32_t>(name.size()));
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += name;
  }
  // The central directory starts right after the last local entry.
  const auto central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  // The entry counts for this disk and in total go through put16, so they are kept to 16 bits.
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, central_offset);
  // The archive comment is empty.
  put16(out, 0);
  return out;
}

// Appends type to the officeDocument relationships namespace to form the Type URI. When external
// is set, it adds TargetMode="External".
std::string relationship(std::string_view id, std::string_view type, std::string_view target,
                         bool external = false) {
  std::string out = "<Relationship Id=\"" + std::string(id) +
                    "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
                    std::string(type) + "\" Target=\"" + std::string(target) + "\"";
  if (external) out += " TargetMode=\"External\"";
  return out + "/>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const names[] = {"word/document.xml", "word/styles.xml", "word/numbering.xml",
                                      "word/footnotes.xml", "word/charts/chart1.xml", "word/diagrams/data1.xml"};
  std::vector<std::pair<std::string, std::string>> entries;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // Each NUL-separated piece fills the next name in order. For example, "A\0B" gives document.xml
  // "A" and styles.xml "B", and the remaining parts are not added. Text after a sixth NUL is
  // dropped.
  for (const char* name : names) {
    const std::size_t cut = rest.find('\0');
    entries.emplace_back(name, std::string(rest.substr(0, cut)));
    // Stops once no NUL remains, so input without a NUL yields only the main part.
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  const std::string rels_open =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  entries.emplace_back("_rels/.rels", rels_open + relationship("rId1", "officeDocument", "word/document.xml") +
                                          "</Relationships>");
  // The document relationships name all six parts plus an image and an external hyperlink, whether
  // or not those parts were added. Targets are relative to word/.
  entries.emplace_back("word/_rels/document.xml.rels",
                       rels_open + relationship("rIdS", "styles", "styles.xml") +
                           relationship("rIdN", "numbering", "numbering.xml") +
                           relationship("rIdF", "footnotes", "footnotes.xml") +
                           relationship("rIdC", "chart", "charts/chart1.xml") +
                           relationship("rIdD", "diagramData", "diagrams/data1.xml") +
                           relationship("rIdI", "image", "media/image1.png") +
                           relationship("rIdL", "hyperlink", "http://example.com/", true) + "</Relationships>");
  // The image entry holds just four bytes.
  entries.emplace_back("word/media/image1.png", "\x89PNG");
  const std::string package = stored_zip(entries);
  // Only crashes matter; the Markdown result is discarded.
  auto markdown = converter::to_markdown_bytes(converter::as_bytes(package), converter::DocumentFormat::Docx);
  (void)markdown;
  return 0;
}
