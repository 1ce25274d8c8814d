#pragma once
// The tables our font readers look at, cut out of a TrueType program: its
// outlines are most of its bytes and nothing here reads them.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "fonts/sfnt/font_file.h"

namespace morvath::sfnt {

// A font program of its own holding the program's version and, for each of
// 'cmap', 'post', 'maxp' and 'OS/2', the table FontFile::table finds in it,
// byte for byte: every reader of those tables answers the same on either.
// Nothing for a program whose other bytes may be read: one FontFile does not
// parse, or with CFF outlines (read by FreeType from the whole program).
std::optional<kolvex::Bytes> reader_tables(kolvex::ByteView program);

// reader_tables of a program that arrives in pieces (as it inflates),
// keeping only the bytes up to the end of its table directory and those
// inside the read tables' records: a big program costs no memory beyond
// its tables. A program reader_tables would not cut is kept whole.
class ReaderTablesCollector {
 public:
  // Keeps bytes in `buffer`, emptied first (its capacity is reused). When
  // the program is kept whole, `expected_size` is reserved for it at once.
  ReaderTablesCollector(kolvex::Bytes& buffer, std::uint64_t expected_size);

  void write(kolvex::ByteView piece);
  // After the last piece: reader_tables of all the bytes written; when that
  // is nothing, every byte written is in the buffer.
  std::optional<kolvex::Bytes> finish();

  std::uint64_t size() const { return size_; }
  // Every byte of the read tables has arrived: finish() now answers as it
  // would after any further bytes.
  bool complete() const { return mode_ == Mode::Cut && next_range_ == ranges_.size(); }

 private:
  // Bytes [start, end) of the program, kept at `at` in the buffer.
  struct Range {
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t at;
  };
  enum class Mode : std::uint8_t { Directory, Whole, Cut };

  void look_at_directory();
  void keep_whole();
  void cut_to_ranges(std::uint64_t directory_end);
  std::optional<kolvex::ByteView> kept(std::uint64_t offset, std::uint64_t length) const;

  kolvex::Bytes& buffer_;
  std::uint64_t expected_size_;
  std::uint64_t size_ = 0;
  // While Directory, the bytes needed to know more of the directory.
  std::uint64_t wanted_ = 4;
  Mode mode_ = Mode::Directory;
  std::uint32_t version_ = 0;
  // Every record of a read tag, in directory order.
  std::vector<TableRecord> records_;
  // Disjoint, ascending.
  std::vector<Range> ranges_;
  std::size_t next_range_ = 0;
};

}  // namespace morvath::sfnt
