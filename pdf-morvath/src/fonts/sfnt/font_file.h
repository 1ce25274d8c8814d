#pragma once
// The table directory of a TrueType or OpenType font program, or of the
// first font of a collection. The font borrows the bytes it was read from.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"

namespace morvath::sfnt {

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
