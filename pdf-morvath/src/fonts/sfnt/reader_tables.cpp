#include "fonts/sfnt/reader_tables.h"

#include <array>
#include <cstdint>
#include <limits>

#include "fonts/sfnt/big_endian.h"
#include "fonts/sfnt/font_file.h"

namespace morvath::sfnt {
namespace {

constexpr std::uint32_t version_cff = make_tag('O', 'T', 'T', 'O');
constexpr std::array<std::uint32_t, 4> read_tags = {make_tag('c', 'm', 'a', 'p'), make_tag('p', 'o', 's', 't'),
                                                    make_tag('m', 'a', 'x', 'p'), make_tag('O', 'S', '/', '2')};
constexpr std::uint64_t offset_table_size = 12;
constexpr std::uint64_t table_record_size = 16;

void put_u16(kolvex::Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_u32(kolvex::Bytes& out, std::uint32_t v) {
  put_u16(out, static_cast<std::uint16_t>(v >> 16));
  put_u16(out, static_cast<std::uint16_t>(v));
}

}  // namespace

std::optional<kolvex::Bytes> reader_tables(kolvex::ByteView program) {
  const auto font = FontFile::parse(program);
  if (!font || font->version() == version_cff) return std::nullopt;
  struct Found {
    std::uint32_t tag;
    kolvex::ByteView bytes;
  };
  std::array<Found, read_tags.size()> found{};
  std::size_t count = 0;
  std::uint64_t size = offset_table_size;
  for (const std::uint32_t tag : read_tags) {
    const auto table = font->table(tag);
    if (!table) continue;
    found[count++] = {tag, *table};
    size += table_record_size + table->size();
  }
  // Offsets are 32-bit; such a program is read whole.
  if (size > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  kolvex::Bytes out;
  out.reserve(static_cast<std::size_t>(size));
  put_u32(out, font->version());
  put_u16(out, static_cast<std::uint16_t>(count));
  // Search range, entry selector and range shift: no reader of ours uses them.
  put_u16(out, 0);
  put_u16(out, 0);
  put_u16(out, 0);
  std::uint64_t offset = offset_table_size + table_record_size * count;
  for (std::size_t i = 0; i < count; ++i) {
    put_u32(out, found[i].tag);
    put_u32(out, 0);  // checksum
    put_u32(out, static_cast<std::uint32_t>(offset));
    put_u32(out, static_cast<std::uint32_t>(found[i].bytes.size()));
    offset += found[i].bytes.size();
  }
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), found[i].bytes.begin(), found[i].bytes.end());
  return out;
}

}  // namespace morvath::sfnt
