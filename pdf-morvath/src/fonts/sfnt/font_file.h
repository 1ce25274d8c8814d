#pragma once
// The table directory of a TrueType or OpenType font program, or of the
// first font of a collection. The font borrows the bytes it was read from.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "fonts/sfnt/big_endian.h"

namespace morvath::sfnt {

// A directory's first word: the version of a font with CFF outlines, and
// the tag of a collection.
inline constexpr std::uint32_t version_cff = make_tag('O', 'T', 'T', 'O');
inline constexpr std::uint32_t collection_tag = make_tag('t', 't', 'c', 'f');
// The directory: an offset table, then one record per table.
inline constexpr std::uint64_t offset_table_size = 12;
inline constexpr std::uint64_t table_record_size = 16;

// 0x00010000, "true" or "OTTO".
bool is_font_version(std::uint32_t version);

struct TableRecord {
  std::uint32_t tag = 0;
  std::uint32_t offset = 0;  // from the start of the data, also in a collection
  std::uint32_t length = 0;
};

class FontFile {
 public:
  // Accepts the versions 0x00010000, "true" and "OTTO", and "ttcf" for its
  // first font; anything else gives none. Tables that lie outside the data
  // are left out of the directory.
  static std::optional<FontFile> parse(kolvex::ByteView data);
  // The font would outlive a temporary buffer.
  static std::optional<FontFile> parse(const kolvex::Bytes&&) = delete;

  std::uint32_t version() const { return version_; }
  // All the bytes the font was read from (the whole collection for one).
  kolvex::ByteView data() const { return data_; }
  const std::vector<TableRecord>& tables() const { return tables_; }
  // The first table with the tag, when it lies inside the data.
  std::optional<kolvex::ByteView> table(std::uint32_t tag) const;

 private:
  FontFile(kolvex::ByteView data, std::uint32_t version, std::vector<TableRecord> tables)
      : data_(data), version_(version), tables_(std::move(tables)) {}

  kolvex::ByteView data_;
  std::uint32_t version_ = 0;
  std::vector<TableRecord> tables_;
};

}  // namespace morvath::sfnt
