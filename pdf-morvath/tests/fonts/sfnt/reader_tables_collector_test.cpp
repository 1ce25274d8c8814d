/*
 * Checks that ReaderTablesCollector, fed a program in pieces, ends with the answer reader_tables
 * gives for the whole byte string. The catalog covers TrueType, near and distant collections,
 * records out of order, overlapping, inside the directory or past the end, 32-bit overflow, CFF,
 * Type 1 text and empty input. Every prefix of each is fed in pieces of 1, 5, 64 and 4096 bytes,
 * and seeded random edits add more cases. When reader_tables finds nothing, the buffer must hold
 * all bytes written. A large program with tables must leave only a small buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/sfnt/big_endian.h"
#include "fonts/sfnt/reader_tables.h"
#include "support/sfnt_builder.h"

namespace morvath::sfnt {
namespace {

using namespace test_support;

kolvex::Bytes filler(std::size_t n, std::uint8_t seed) {
  kolvex::Bytes b(n);
  // Byte i is seed + 13·i wrapped to 8 bits, so each filler is the same on every run.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

void put_u32_at(kolvex::Bytes& b, std::size_t at, std::uint32_t v) {
  // Writes that would run past the end are skipped, so a mutation near the end of a short program
  // changes nothing.
  if (at + 4 > b.size()) return;
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

struct RawRecord {
  const char* tag;
  std::uint32_t offset;
  std::uint32_t length;
};

// A directory saying what the test wants, over `size` bytes of filler.
kolvex::Bytes raw_sfnt(std::uint32_t version, const std::vector<RawRecord>& records, std::size_t size) {
  // There is room for at least the 12-byte header and the 16-byte records. Offsets and lengths are
  // written as given and may point anywhere in or past the filler. The checksum fields and bytes
  // 6..11 keep the filler.
  kolvex::Bytes b = filler(std::max<std::size_t>(size, 12 + 16 * records.size()), 0x31);
  put_u32_at(b, 0, version);
  b[4] = static_cast<std::uint8_t>(records.size() >> 8);
  b[5] = static_cast<std::uint8_t>(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t at = 12 + 16 * i;
    const std::string tag = records[i].tag;
    put_u32_at(b, at, make_tag(tag[0], tag[1], tag[2], tag[3]));
    put_u32_at(b, at + 8, records[i].offset);
    put_u32_at(b, at + 12, records[i].length);
  }
  return b;
}

std::vector<SfntTable> read_and_other_tables(std::size_t outlines) {
  // 'head' and 'glyf' are not kept by reader_tables, and outlines sets the size of 'glyf', the
  // bulk the collector has to pass over.
  return {{"head", filler(54, 1)},
          {"cmap", make_cmap({{3, 1, cmap_format4({{0x41, 0x43, -0x40, {}}, {0xFFFF, 0xFFFF, 1, {}}})}})},
          {"glyf", filler(outlines, 2)},
          {"maxp", maxp_table(4)},
          {"OS/2", os2_bytes(0x21)},
          {"post", post_format2_names({".notdef", "A", "B", "C"})}};
}

// A collection whose first font starts far past its header.
kolvex::Bytes distant_collection() {
  // The font is appended after 3000 bytes of filler, and make_sfnt is also given start, the byte
  // at which it is placed.
  constexpr std::uint32_t start = 3000;
  kolvex::Bytes b = filler(start, 9);
  put_u32_at(b, 0, make_tag('t', 't', 'c', 'f'));
  put_u32_at(b, 4, 0x00010000);
  put_u32_at(b, 8, 1);
  // Header: tag, version 1.0, one font, that font at byte 3000.
  put_u32_at(b, 12, start);
  const kolvex::Bytes font = make_sfnt(0x00010000, read_and_other_tables(200), start);
  b.insert(b.end(), font.begin(), font.end());
  return b;
}

struct Program {
  std::string name;
  kolvex::Bytes bytes;
};

std::vector<Program> programs() {
  // In 'second record read' the first cmap (250 + 100 past 300 bytes) is out of range, so only the
  // second at 120 fits. In 'offsets past 32 bits', post's 60 + 0xFFFFFFF0 exceeds 2^32. 'directory
  // only' is exactly 12 + 2·16 = 44 bytes.
  const std::uint32_t tt = 0x00010000;
  return {
      {"TrueType", make_sfnt(tt, read_and_other_tables(300))},
      {"Apple true", make_sfnt(make_tag('t', 'r', 'u', 'e'), read_and_other_tables(40))},
      {"collection", make_collection({{{"cmap", filler(30, 7)}, {"glyf", filler(90, 8)}}, read_and_other_tables(20)})},
      {"distant collection", distant_collection()},
      {"out of order", raw_sfnt(tt, {{"post", 400, 30}, {"glyf", 300, 100}, {"cmap", 100, 50}, {"OS/2", 200, 78}}, 500)},
      {"overlapping", raw_sfnt(tt, {{"cmap", 80, 200}, {"post", 150, 100}, {"maxp", 100, 6}, {"OS/2", 270, 90}}, 400)},
      {"inside the directory", raw_sfnt(tt, {{"cmap", 0, 40}, {"post", 20, 60}, {"glyf", 76, 100}}, 200)},
      {"past the end", raw_sfnt(tt, {{"cmap", 100, 500}, {"post", 90, 20}, {"OS/2", 1000, 4}}, 300)},
      {"second record read", raw_sfnt(tt, {{"cmap", 250, 100}, {"cmap", 120, 30}, {"maxp", 250, 0}}, 300)},
      {"offsets past 32 bits", raw_sfnt(tt, {{"cmap", 0xFFFFFF00u, 0xFF}, {"post", 60, 0xFFFFFFF0u}, {"maxp", 80, 6}}, 200)},
      {"cut passing 32 bits", raw_sfnt(tt, {{"cmap", 100, 0xFFFFFFF0u}, {"post", 60, 0xFFFFFFF0u}}, 200)},
      {"directory only", raw_sfnt(tt, {{"cmap", 300, 40}, {"glyf", 76, 100}}, 12 + 32)},
      {"no tables", make_sfnt(tt, {})},
      {"CFF outlines", make_otto({"A", "B"}, {{"cmap", filler(30, 1)}})},
      {"bare CFF", bare_cff_names({"Foo-Bold"})},
      {"Type 1 text", {'%', '!', 'P', 'S', '-', 'A', 'd', 'o', 'b', 'e'}},
      {"empty collection", raw_sfnt(make_tag('t', 't', 'c', 'f'), {}, 40)},
  };
}

// Feeds `program` in pieces of `piece` bytes (the last one shorter).
struct Outcome {
  // Holds finish()'s result, what was left in the caller's buffer, and the collector's byte count.
  std::optional<kolvex::Bytes> tables;
  kolvex::Bytes buffer;
  std::uint64_t size;
};

Outcome collect(kolvex::ByteView program, std::size_t piece, kolvex::Bytes buffer = {}) {
  // The collector is told the total size up front and writes into the caller's buffer, which
  // collect hands back.
  ReaderTablesCollector collector(buffer, program.size());
  for (std::size_t at = 0; at < program.size(); at += piece)
    collector.write(program.subspan(at, std::min(piece, program.size() - at)));
  // Braced initialisation runs finish() before size(), and buffer is moved out only after both.
  Outcome out{collector.finish(), {}, collector.size()};
  out.buffer = std::move(buffer);
  return out;
}

// The collector answers as reader_tables on all the bytes written, and when
// that is nothing holds them all.
void expect_same(kolvex::ByteView program, std::size_t piece, const std::string& label) {
  const auto want = reader_tables(program);
  // Starting from 100 bytes of filler shows earlier buffer content is replaced rather than
  // appended to.
  const Outcome got = collect(program, piece, filler(100, 3));
  ASSERT_EQ(got.tables, want) << label;
  EXPECT_EQ(got.size, program.size()) << label;
  if (!want) {
    EXPECT_EQ(got.buffer, kolvex::Bytes(program.begin(), program.end())) << label;
  }
}

// 1 byte splits every field, 5 splits 4-byte fields unevenly, and 4096 takes most programs in one
// piece.
const std::size_t pieces[] = {1, 5, 64, 4096};

TEST(ReaderTablesCollector, AnswersAsReaderTablesOnEveryPrefix) {
  for (const Program& p : programs()) {
    // Every length: cut inside the header, the directory, a table, or not at all.
    for (std::size_t length = 0; length <= p.bytes.size(); ++length) {
      const kolvex::ByteView prefix = kolvex::ByteView(p.bytes).first(length);
      for (const std::size_t piece : pieces)
        expect_same(prefix, piece, p.name + " length " + std::to_string(length) + " piece " + std::to_string(piece));
    }
  }
}

TEST(ReaderTablesCollector, AnswersAsReaderTablesOnMutatedPrograms) {
  std::uint32_t state = 12345;
  const auto next = [&state] {
    // A linear congruential step from a fixed seed, so every run makes the same mutants; the low 8
    // bits are dropped.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (const Program& p : programs()) {
    if (p.bytes.empty()) continue;
    for (int round = 0; round < 400; ++round) {
      kolvex::Bytes mutant = p.bytes;
      // Mostly the header and directory, where offsets, lengths and tags live.
      const int edits = 1 + static_cast<int>(next() % 3);
      for (int e = 0; e < edits && !mutant.empty(); ++e) {
        // 12 + 16·8 = 140 bytes cover the header and eight records. One pick in four ranges over
        // the whole program instead.
        const std::size_t span = std::min<std::size_t>(mutant.size(), 12 + 16 * 8);
        const std::size_t at = next() % (next() % 4 == 0 ? mutant.size() : span);
        const std::uint32_t size = static_cast<std::uint32_t>(mutant.size());
        // The values target the bounds checks: the size and its neighbours, 12 (the header), 28
        // (header plus one record), and 0xFFFFFFFF and 0x80000000 for overflow.
        const std::uint32_t values[] = {0, 1, size - 1, size, size + 1, 12, 28, 0xFFFFFFFFu, 0x80000000u, next()};
        switch (next() % 3) {
          case 0: mutant[at] = static_cast<std::uint8_t>(next()); break;
          // Aligning down to 4 keeps the value on a 32-bit field boundary; put_u32_at drops it if
          // it would pass the end.
          case 1: put_u32_at(mutant, at & ~std::size_t{3}, values[next() % std::size(values)]); break;
          default: mutant.resize(at); break;
        }
      }
      const std::size_t piece = pieces[next() % std::size(pieces)];
      expect_same(mutant, piece, p.name + " round " + std::to_string(round));
    }
  }
}

// The outlines pass through: a big program leaves only its tables behind.
TEST(ReaderTablesCollector, KeepsOnlyTheReadTables) {
  // A 1 MiB 'glyf' dwarfs the tables that are kept.
  const kolvex::Bytes program = make_sfnt(0x00010000, read_and_other_tables(1 << 20));
  for (const std::size_t piece : {std::size_t{1000}, std::size_t{65536}}) {
    const Outcome got = collect(program, piece);
    ASSERT_TRUE(got.tables);
    EXPECT_EQ(*got.tables, *reader_tables(program));
    // A capacity under a sixteenth of the program shows the outlines were passed over, not stored.
    EXPECT_LT(got.buffer.capacity(), program.size() / 16) << piece;
  }
  // Programs read whole are kept whole, in the buffer given.
  const kolvex::Bytes otto = make_otto({"A"}, {{"glyf", filler(100'000, 4)}});
  // A CFF program gives no cut tables, so all of its more than 100 000 bytes must stay in the
  // buffer.
  const Outcome whole = collect(otto, 4096);
  EXPECT_FALSE(whole.tables);
  EXPECT_EQ(whole.buffer, otto);
}

}  // namespace
}  // namespace morvath::sfnt
