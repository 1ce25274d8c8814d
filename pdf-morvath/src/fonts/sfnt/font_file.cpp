#include "fonts/sfnt/font_file.h"

#include <utility>

#include "fonts/sfnt/big_endian.h"

namespace morvath::sfnt {

bool is_font_version(std::uint32_t version) {
  constexpr std::uint32_t version_truetype = 0x00010000;
  constexpr std::uint32_t version_apple = make_tag('t', 'r', 'u', 'e');
  return version == version_truetype || version == version_apple || version == version_cff;
}

std::optional<FontFile> FontFile::parse(kolvex::ByteView data) {
  std::uint64_t start = 0;
  auto version = read_u32(data, 0);
  if (!version) return std::nullopt;
  if (*version == collection_tag) {
    // Header: tag, major and minor version, font count, then the offsets.
    const auto count = read_u32(data, 8);
    if (!count || *count == 0) return std::nullopt;
    const auto first = read_u32(data, 12);
    if (!first) return std::nullopt;
    start = *first;
    version = read_u32(data, start);
    if (!version) return std::nullopt;
  }
  if (!is_font_version(*version)) return std::nullopt;

  const auto count = read_u16(data, start + 4);
  if (!count || !fits(data, start + offset_table_size, std::uint64_t{*count} * table_record_size))
    return std::nullopt;
  std::vector<TableRecord> tables;
  tables.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::uint64_t at = start + offset_table_size + i * table_record_size;
    TableRecord record{*read_u32(data, at), *read_u32(data, at + 8), *read_u32(data, at + 12)};
    if (fits(data, record.offset, record.length)) tables.push_back(record);
  }
  return FontFile(data, *version, std::move(tables));
}

std::optional<kolvex::ByteView> FontFile::table(std::uint32_t tag) const {
  for (const TableRecord& t : tables_)
    if (t.tag == tag) return sub_view(data_, t.offset, t.length);
  return std::nullopt;
}

}  // namespace morvath::sfnt
