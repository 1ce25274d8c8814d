// The OpenDocument road: package, styles, body readers and the writer.
// An input that starts like a ZIP archive is read as it is; any other input
// is split at "\n--part--\n" lines into content.xml, styles.xml,
// "Object 1/content.xml" and META-INF/manifest.xml, which are packed into a
// stored archive first, so that mutations reach the XML readers instead of
// failing the archive's checksums.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/odf/parse_odf.h"
#include "render/markdown/render_markdown.h"

namespace {

// Appends v little-endian. The casts keep only the low byte of each half.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Same stored-ZIP layout as a byte vector. Names and data are views, so the strings they refer to
// must outlive the call.
std::vector<std::uint8_t> stored_zip(const std::vector<std::pair<std::string_view, std::string_view>>& entries) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> central;
  for (const auto& [name, data] : entries) {
    // crc32_z takes a size_t length, so the size is not narrowed for the checksum.
    const auto crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    const auto offset = static_cast<std::uint32_t>(out.size());
    // Sizes and name lengths are narrowed to the 32-bit ZIP fields once and reused in both
    // headers.
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto name_size = static_cast<std::uint32_t>(name.size());
    // Local header: signature, version 20, no flags, method 0 (stored), zero time and date, then
    // the CRC and both sizes.
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, name_size);
    put16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());

    // The central record repeats the local fields, adds version-made-by, zero comment, disk and
    // attribute fields, and then the local header offset.
    put32(central, 0x02014B50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, name_size);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central.insert(central.end(), name.begin(), name.end());
  }
  // Recorded before the central records are appended, so the end record can locate them.
  const auto central_offset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> packed;
  converter::ByteView bytes(data, size);
  // Input starting with "PK" is read as it stands; anything else is packed first.
  if (!input.starts_with("PK")) {
    static constexpr std::string_view names[] = {"content.xml", "styles.xml", "Object 1/content.xml",
                                                 "META-INF/manifest.xml"};
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    std::string_view rest = input;
    for (std::string_view name : names) {
      // A part runs up to the next separator. If no separator is found, the rest of the input
      // becomes the last part and later names are left out.
      const std::size_t cut = rest.find("\n--part--\n");
      entries.emplace_back(name, rest.substr(0, cut));
      if (cut == std::string_view::npos) break;
      // 10 is the length of "\n--part--\n".
      rest.remove_prefix(cut + 10);
    }
    packed = stored_zip(entries);
    // bytes now views packed, which must stay alive until parse_odf is done with it.
    bytes = converter::ByteView(packed);
  }
  auto doc = converter::parse_odf(bytes);
  // Only a parsed document is rendered, and the output is discarded.
  if (doc) (void)converter::render_markdown(*doc);
  return 0;
}
