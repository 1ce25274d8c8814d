#include "reader/inflater.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace morvath::reader {
namespace {

// A table entry: bits 0-7 the code bits it takes, 8-11 the extra bits that
// follow (for a link, the index bits of its second-level table), 12-15 its
// kind, 16-31 its value (literal byte, base length or distance, or where
// the second-level table starts).
enum Kind : std::uint32_t { Literal = 0, Length = 1, EndOfBlock = 2, Link = 3, Invalid = 4, Distance = 5 };

constexpr std::uint32_t entry(Kind kind, std::uint32_t value, unsigned extra, unsigned bits) {
  return (value << 16) | (std::uint32_t{kind} << 12) | (extra << 8) | bits;
}
constexpr unsigned entry_bits(std::uint32_t e) { return e & 0xFF; }
constexpr unsigned entry_extra(std::uint32_t e) { return (e >> 8) & 0xF; }
constexpr std::uint32_t entry_kind(std::uint32_t e) { return (e >> 12) & 0xF; }
constexpr std::uint32_t entry_value(std::uint32_t e) { return e >> 16; }

constexpr std::array<std::uint16_t, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> distance_base = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr unsigned max_code_bits = 15;
constexpr unsigned litlen_root = 10;
constexpr unsigned dist_root = 8;
constexpr unsigned lengths_root = 7;
// Room a step may write beyond its match: copies go eight bytes at a time,
// the first three always.
constexpr std::size_t copy_slack = 24;
constexpr std::size_t max_match = 258;
constexpr std::size_t window_bytes = 32768;

enum class Alphabet : std::uint8_t { LitLen, Dist, Lengths };

std::uint32_t symbol_entry(Alphabet alphabet, unsigned symbol, unsigned bits) {
  switch (alphabet) {
    case Alphabet::LitLen:
      if (symbol < 256) return entry(Literal, symbol, 0, bits);
      if (symbol == 256) return entry(EndOfBlock, 0, 0, bits);
      if (symbol - 257 < length_base.size())
        return entry(Length, length_base[symbol - 257], length_extra[symbol - 257], bits);
      return entry(Invalid, 0, 0, bits);
    case Alphabet::Dist:
      if (symbol < distance_base.size()) return entry(Distance, distance_base[symbol], distance_extra[symbol], bits);
      return entry(Invalid, 0, 0, bits);
    case Alphabet::Lengths:
      break;
  }
  return entry(Literal, symbol, 0, bits);
}

// The low `n` bits of `code` (n at most 16) in reverse order.
unsigned reverse_bits(unsigned code, unsigned n) {
  unsigned r = code & 0xFFFF;
  r = ((r & 0x5555) << 1) | ((r >> 1) & 0x5555);
  r = ((r & 0x3333) << 2) | ((r >> 2) & 0x3333);
  r = ((r & 0x0F0F) << 4) | ((r >> 4) & 0x0F0F);
  r = ((r & 0x00FF) << 8) | ((r >> 8) & 0x00FF);
  return r >> (16 - n);
}

// The lookup table of the canonical code with code lengths `lens`: `root`
// bits index the first level, longer codes go on in second-level tables.
// False for lengths zlib refuses: an over-subscribed set, or an incomplete
// one, which zlib takes only as a distance code of at most one bit (or of
// none); its missing codes are Invalid entries.
bool build_table(std::vector<std::uint32_t>& table, const std::uint8_t* lens, unsigned n, unsigned root,
                 Alphabet alphabet) {
  std::array<unsigned, max_code_bits + 1> count{};
  for (unsigned s = 0; s < n; ++s) ++count[lens[s]];
  count[0] = 0;
  unsigned max = 0;
  for (unsigned len = 1; len <= max_code_bits; ++len)
    if (count[len] != 0) max = len;
  int left = 1;
  for (unsigned len = 1; len <= max_code_bits; ++len) {
    left = 2 * left - static_cast<int>(count[len]);
    if (left < 0) return false;
  }
  if (left > 0 && !(alphabet == Alphabet::Dist && max <= 1)) return false;

  std::array<unsigned, max_code_bits + 2> first{};
  unsigned code = 0;
  for (unsigned len = 1; len <= max_code_bits; ++len) {
    code = (code + count[len - 1]) << 1;
    first[len] = code;
  }
  const unsigned root_size = 1u << root;
  // Second-level tables: one per root prefix of the longer codes, as wide
  // as its longest code needs.
  std::array<std::uint8_t, 1u << litlen_root> sub_bits;
  // The prefixes that have one, each once: at most one per symbol.
  std::array<std::uint16_t, 288> prefixes;
  unsigned prefix_count = 0;
  std::size_t size = root_size;
  if (max > root) {
    sub_bits.fill(0);
    std::array<unsigned, max_code_bits + 2> next = first;
    for (unsigned s = 0; s < n; ++s) {
      const unsigned len = lens[s];
      if (len <= root) {
        if (len != 0) ++next[len];
        continue;
      }
      const unsigned c = next[len]++;
      const unsigned prefix = c >> (len - root);
      if (sub_bits[prefix] == 0) prefixes[prefix_count++] = static_cast<std::uint16_t>(prefix);
      sub_bits[prefix] = static_cast<std::uint8_t>(std::max<unsigned>(sub_bits[prefix], len - root));
    }
    for (unsigned i = 0; i < prefix_count; ++i) size += std::size_t{1} << sub_bits[prefixes[i]];
  }
  // A complete code fills every entry; the table is reused block to block,
  // so only an incomplete one needs filling first.
  table.resize(size);
  if (left > 0) std::fill(table.begin(), table.end(), entry(Invalid, 0, 0, 1));
  std::size_t at = root_size;
  for (unsigned i = 0; i < prefix_count; ++i) {
    const unsigned p = prefixes[i];
    table[reverse_bits(p, root)] = entry(Link, static_cast<std::uint32_t>(at), sub_bits[p], root);
    at += std::size_t{1} << sub_bits[p];
  }
  std::array<unsigned, max_code_bits + 2> next = first;
  for (unsigned s = 0; s < n; ++s) {
    const unsigned len = lens[s];
    if (len == 0) continue;
    const unsigned c = next[len]++;
    if (len <= root) {
      const std::uint32_t e = symbol_entry(alphabet, s, len);
      for (unsigned i = reverse_bits(c, len); i < root_size; i += 1u << len) table[i] = e;
      continue;
    }
    const unsigned rest = len - root;
    const std::uint32_t link = table[reverse_bits(c >> rest, root)];
    const std::size_t at = entry_value(link);
    const unsigned width = entry_extra(link);
    const std::uint32_t e = symbol_entry(alphabet, s, rest);
    for (unsigned i = reverse_bits(c & ((1u << rest) - 1), rest); i < (1u << width); i += 1u << rest)
      table[at + i] = e;
  }
  return true;
}

struct FixedTables {
  std::vector<std::uint32_t> litlen;
  std::vector<std::uint32_t> dist;
};

const FixedTables& fixed_tables() {
  static const FixedTables tables = [] {
    FixedTables t;
    std::array<std::uint8_t, 288> lens{};
    for (unsigned s = 0; s < 288; ++s) lens[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    build_table(t.litlen, lens.data(), 288, litlen_root, Alphabet::LitLen);
    std::array<std::uint8_t, 32> dist{};
    dist.fill(5);
    build_table(t.dist, dist.data(), 32, dist_root, Alphabet::Dist);
    return t;
  }();
  return tables;
}

std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// At least 56 bits in hand, a word read at once where eight bytes are left
// (the bits above `count` then hold the next byte's, which the next read
// sets again), else byte by byte with zeros past the end, counted in
// `padding`. True when the word was read.
inline bool refill_bits(const std::uint8_t*& in, const std::uint8_t* end, std::uint64_t& bits, unsigned& count,
                        std::uint64_t& padding) {
  if (end - in >= 8) {
    bits |= load_le64(in) << count;
    in += (63 - count) >> 3;
    count |= 56;
    return true;
  }
  while (count <= 56) {
    std::uint64_t byte = 0;
    if (in < end) {
      byte = *in++;
    } else {
      ++padding;
    }
    bits |= byte << count;
    count += 8;
  }
  return false;
}

void store_le64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, sizeof v);
}

}  // namespace

Inflater::Inflater(kolvex::ByteView data, std::uint64_t expected_size)
    : begin_(data.data()), in_(data.data()), end_(data.data() + data.size()), expected_size_(expected_size) {}

std::uint64_t Inflater::consumed_bits() const {
  return (static_cast<std::uint64_t>(in_ - begin_) + padding_) * 8 - count_;
}

kolvex::ByteView Inflater::output_from(std::uint64_t from) const {
  if (from < base_ || from > produced()) return {};
  return {buf_.get() + (from - base_), static_cast<std::size_t>(produced() - from)};
}

void Inflater::discard_before(std::uint64_t from) {
  // Moved down only once a good deal can go, so the moving stays a small
  // share of the work.
  constexpr std::uint64_t least_moved = std::uint64_t{1} << 20;
  if (from > produced() || from < base_ + window_bytes + least_moved) return;
  const auto drop = static_cast<std::size_t>(from - window_bytes - base_);
  std::memmove(buf_.get(), buf_.get() + drop, pos_ - drop);
  pos_ -= drop;
  base_ += drop;
}

void Inflater::make_room(std::size_t room) {
  if (cap_ - pos_ >= room) return;
  constexpr std::uint64_t most_expected = std::uint64_t{1} << 20;
  const auto first = static_cast<std::size_t>(std::min(expected_size_, most_expected)) + max_match + copy_slack;
  const std::size_t wanted = std::max({cap_ * 2, pos_ + room, cap_ == 0 ? first : 0, std::size_t{1} << 16});
  auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
  if (pos_ != 0) std::memcpy(bigger.get(), buf_.get(), pos_);
  buf_ = std::move(bigger);
  cap_ = wanted;
}

void Inflater::refill() { refill_bits(in_, end_, bits_, count_, padding_); }

// The next `n` bits (at most 32, with enough in hand).
std::uint32_t Inflater::take(unsigned n) {
  const auto v = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1));
  bits_ >>= n;
  count_ -= n;
  return v;
}

Inflater::Status Inflater::finish(Status status) {
  // Bits taken from beyond the data: it was cut short.
  if (status != Status::Fault && consumed_bits() > static_cast<std::uint64_t>(end_ - begin_) * 8)
    status = Status::Fault;
  if (status == Status::Fault) faulted_ = true;
  if (status == Status::End) ended_ = true;
  return status;
}

Inflater::Status Inflater::run(std::uint64_t until) {
  if (faulted_) return Status::Fault;
  if (ended_) return Status::End;
  for (;;) {
    if (block_ == Block::None) {
      if (last_) return finish(Status::End);
      if (produced() >= until) return finish(Status::More);
      if (!read_block_header()) return finish(Status::Fault);
      continue;
    }
    if (produced() >= until) return finish(Status::More);
    const auto limit = static_cast<std::size_t>(until - base_);
    if (block_ == Block::Stored) {
      if (!copy_stored(limit)) return finish(Status::Fault);
      continue;
    }
    const Step step = inflate_codes(limit);
    if (step == Step::Fault) return finish(Status::Fault);
    if (step == Step::BlockEnd) block_ = Block::None;
    // Data cut short decodes zeros forever: stop once they are used.
    if (padding_ > 16) return finish(Status::Fault);
  }
}

bool Inflater::read_block_header() {
  refill();
  last_ = take(1) != 0;
  const std::uint32_t type = take(2);
  if (type == 0) {
    // Stored: from the next byte on, a length, its complement, the bytes.
    take(count_ % 8);
    if (count_ < 32) refill();
    const std::uint32_t len = take(16);
    const std::uint32_t nlen = take(16);
    if (len != (~nlen & 0xFFFF)) return false;
    // The whole bytes still in hand go back to the input.
    std::uint64_t back = count_ / 8;
    const std::uint64_t padded = std::min(back, padding_);
    padding_ -= padded;
    back -= padded;
    if (padding_ != 0) return false;
    in_ -= back;
    bits_ = 0;
    count_ = 0;
    stored_left_ = len;
    block_ = Block::Stored;
    return true;
  }
  if (type == 1) {
    const FixedTables& fixed = fixed_tables();
    litlen_table_ = fixed.litlen.data();
    dist_table_ = fixed.dist.data();
    block_ = Block::Huffman;
    return true;
  }
  if (type == 2 && read_dynamic_tables()) {
    litlen_table_ = litlen_.data();
    dist_table_ = dist_.data();
    block_ = Block::Huffman;
    return true;
  }
  return false;
}

bool Inflater::read_dynamic_tables() {
  static constexpr std::array<std::uint8_t, 19> order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  refill();
  const unsigned nlen = take(5) + 257;
  const unsigned ndist = take(5) + 1;
  const unsigned ncode = take(4) + 4;
  // zlib's limits: codes 286 and 287 and distances 30 and 31 never occur.
  if (nlen > 286 || ndist > 30) return false;
  std::array<std::uint8_t, 19> code_lens{};
  for (unsigned i = 0; i < ncode; ++i) {
    if (count_ < 3) refill();
    code_lens[order[i]] = static_cast<std::uint8_t>(take(3));
  }
  std::vector<std::uint32_t>& lengths_table = lengths_;
  if (!build_table(lengths_table, code_lens.data(), 19, lengths_root, Alphabet::Lengths)) return false;
  std::array<std::uint8_t, 286 + 30> lens{};
  const unsigned total = nlen + ndist;
  for (unsigned i = 0; i < total;) {
    refill();
    const std::uint32_t e = lengths_table[bits_ & ((1u << lengths_root) - 1)];
    if (entry_kind(e) == Invalid) return false;
    take(entry_bits(e));
    const std::uint32_t symbol = entry_value(e);
    if (symbol < 16) {
      lens[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t value = 0;
    unsigned repeat = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lens[i - 1];
      repeat = 3 + take(2);
    } else if (symbol == 17) {
      repeat = 3 + take(3);
    } else {
      repeat = 11 + take(7);
    }
    if (repeat > total - i) return false;
    std::fill_n(lens.begin() + i, repeat, value);
    i += repeat;
  }
  if (lens[256] == 0) return false;  // no end-of-block code
  return build_table(litlen_, lens.data(), nlen, litlen_root, Alphabet::LitLen) &&
         build_table(dist_, lens.data() + nlen, ndist, dist_root, Alphabet::Dist);
}

bool Inflater::copy_stored(std::size_t limit) {
  const auto available = static_cast<std::size_t>(end_ - in_);
  const std::size_t n = std::min<std::size_t>(stored_left_, limit - pos_);
  if (n > available) return false;
  if (n != 0) {
    make_room(n);
    std::memcpy(buf_.get() + pos_, in_, n);
    pos_ += n;
    in_ += n;
  }
  stored_left_ -= static_cast<std::uint32_t>(n);
  if (stored_left_ == 0) block_ = Block::None;
  return true;
}

Inflater::Step Inflater::inflate_codes(std::size_t limit) {
  // Room for the whole stretch at once, so no step checks for it; a far
  // limit is reached a stretch at a time.
  constexpr std::size_t stretch = std::size_t{1} << 18;
  limit = std::min(limit, pos_ + stretch);
  make_room(limit - pos_ + max_match + copy_slack);
  // The state in locals: stores through the output pointer would otherwise
  // make the compiler reload every member after each byte written.
  const std::uint8_t* in = in_;
  const std::uint8_t* const end = end_;
  std::uint64_t bits = bits_;
  unsigned count = count_;
  std::uint64_t padding = padding_;
  const std::uint32_t* const litlen = litlen_table_;
  const std::uint32_t* const dist = dist_table_;
  constexpr std::uint64_t litlen_mask = (1u << litlen_root) - 1;
  constexpr std::uint64_t dist_mask = (1u << dist_root) - 1;
  std::uint8_t* const out = buf_.get();
  std::size_t pos = pos_;
  Step step = Step::More;
  const auto consume = [&](unsigned n) {
    bits >>= n;
    count -= n;
  };
  while (pos < limit) {
    // One refill covers a whole match: 15 + 5 + 15 + 13 bits.
    if (!refill_bits(in, end, bits, count, padding) && padding > 16) {
      step = Step::Fault;
      break;
    }
    std::uint32_t e = litlen[bits & litlen_mask];
    if (entry_kind(e) == Literal) {
      consume(entry_bits(e));
      out[pos++] = static_cast<std::uint8_t>(entry_value(e));
      // A second literal needs no refill: at most 15 of 56 bits are gone.
      e = litlen[bits & litlen_mask];
      if (entry_kind(e) != Literal) continue;
      consume(entry_bits(e));
      out[pos++] = static_cast<std::uint8_t>(entry_value(e));
      continue;
    }
    if (entry_kind(e) == Link) {
      consume(litlen_root);
      e = litlen[entry_value(e) + (bits & ((1u << entry_extra(e)) - 1))];
      if (entry_kind(e) == Literal) {
        consume(entry_bits(e));
        out[pos++] = static_cast<std::uint8_t>(entry_value(e));
        continue;
      }
    }
    consume(entry_bits(e));
    if (entry_kind(e) != Length) {
      step = entry_kind(e) == EndOfBlock ? Step::BlockEnd : Step::Fault;
      break;
    }
    const std::size_t len = entry_value(e) + (bits & ((1u << entry_extra(e)) - 1));
    consume(entry_extra(e));
    std::uint32_t d = dist[bits & dist_mask];
    if (entry_kind(d) == Link) {
      consume(dist_root);
      d = dist[entry_value(d) + (bits & ((1u << entry_extra(d)) - 1))];
    }
    consume(entry_bits(d));
    if (entry_kind(d) != Distance) {
      step = Step::Fault;
      break;
    }
    const std::size_t distance = entry_value(d) + (bits & ((1u << entry_extra(d)) - 1));
    consume(entry_extra(d));
    // Before the start of the output: the buffer keeps a whole window once
    // any of it was let go.
    if (distance > pos) {
      step = Step::Fault;
      break;
    }
    std::uint8_t* to = out + pos;
    const std::uint8_t* from = to - distance;
    if (distance >= 8) {
      // Most matches are short: the first 24 bytes go without a test.
      std::uint8_t* const stop = to + len;
      std::memcpy(to, from, 8);
      std::memcpy(to + 8, from + 8, 8);
      std::memcpy(to + 16, from + 16, 8);
      to += 24;
      from += 24;
      while (to < stop) {
        std::memcpy(to, from, 8);
        to += 8;
        from += 8;
      }
    } else if (pos >= 8) {
      // A period shorter than a word: the word holding it (the period is
      // the top bytes of the word before `to`, doubled until it fills one),
      // written at the largest multiple of the period a word holds.
      std::uint64_t word = load_le64(to - 8) >> (8 * (8 - distance));
      for (std::size_t have = distance; have < 8; have *= 2) word |= word << (8 * have);
      std::uint8_t bytes[8];
      store_le64(bytes, word);
      const std::size_t advance = distance * (8 / distance);
      std::uint8_t* const stop = to + len;
      do {
        std::memcpy(to, bytes, 8);
        to += advance;
      } while (to < stop);
    } else {
      for (std::size_t i = 0; i < len; ++i) to[i] = from[i];
    }
    pos += len;
  }
  in_ = in;
  bits_ = bits;
  count_ = count;
  padding_ = padding;
  pos_ = pos;
  return step;
}

}  // namespace morvath::reader
