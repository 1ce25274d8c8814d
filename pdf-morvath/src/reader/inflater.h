#pragma once
// Raw deflate data inflated several times faster than zlib does it: the bits
// are read a word at a time, each code is found by one or two table lookups
// and matches are copied a word at a time. It is stricter than zlib: data
// zlib refuses faults here (so does some rare data zlib takes, such as a
// literal code with one symbol), and data both take comes out byte for byte
// the same. Output comes in steps, as far as the caller asks each time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.h"

namespace morvath::reader {

class Inflater {
 public:
  enum class Status : std::uint8_t {
    More,   // stopped at the asked size; more may follow
    End,    // the last block has ended
    Fault,  // the data is not deflate data zlib would take whole
  };

  // Reads `data`, which must outlive the inflater. `expected_size`, what
  // the output is thought to come to, sizes its first buffer (at most a
  // megabyte), so that it need not grow step by step.
  explicit Inflater(kolvex::ByteView data, std::uint64_t expected_size = 0);

  // Inflates until `until` bytes have come out in all (or a little more), the
  // last block ends or the data proves bad. A fault or an end is final.
  Status run(std::uint64_t until);

  // Bytes that have come out so far.
  std::uint64_t produced() const { return base_ + pos_; }
  // The output from byte `from` of the whole on, up to produced(); `from`
  // must not be below what discard_before let go.
  kolvex::ByteView output_from(std::uint64_t from) const;
  // Lets go of the output before byte `from`, keeping the window later
  // matches may copy from: a long stream needs no memory for all of it.
  void discard_before(std::uint64_t from);
  // After End: the input bytes the data took, its last byte included.
  std::uint64_t consumed_bytes() const { return (consumed_bits() + 7) / 8; }

 private:
  enum class Block : std::uint8_t { None, Stored, Huffman };
  enum class Step : std::uint8_t { More, BlockEnd, Fault };

  std::uint64_t consumed_bits() const;
  Status finish(Status status);
  void refill();
  std::uint32_t take(unsigned n);
  bool read_block_header();
  bool read_dynamic_tables();
  bool copy_stored(std::size_t limit);
  Step inflate_codes(std::size_t limit);
  void make_room(std::size_t room);

  const std::uint8_t* begin_;
  const std::uint8_t* in_;
  const std::uint8_t* end_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  // Zero bytes read past the end; the data is cut short if any is used.
  std::uint64_t padding_ = 0;

  Block block_ = Block::None;
  bool last_ = false;
  bool ended_ = false;
  bool faulted_ = false;
  std::uint32_t stored_left_ = 0;
  // The block's code tables: its own, or the fixed ones.
  std::vector<std::uint32_t> litlen_;
  std::vector<std::uint32_t> dist_;
  std::vector<std::uint32_t> lengths_;
  const std::uint32_t* litlen_table_ = nullptr;
  const std::uint32_t* dist_table_ = nullptr;

  std::unique_ptr<std::uint8_t[]> buf_;
  std::size_t cap_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t expected_size_;
  // Output bytes let go before buf_[0].
  std::uint64_t base_ = 0;
};

}  // namespace morvath::reader
