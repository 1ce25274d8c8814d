#include "fonts/font_program_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "fonts/font_program_unicode.h"
#include "fonts/font_descriptor_style.h"
#include "fonts/sfnt/reader_tables.h"
#include "fonts/test_glyph_names.h"
#include "fonts/truetype_map.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"

namespace morvath {
namespace {

using namespace test_support;
using kolvex::Expected;
using reader::DecodeFailure;
using reader::ObjectId;
using reader::QpdfDocument;

std::string as_string(const kolvex::Bytes& b) { return std::string(b.begin(), b.end()); }

kolvex::Bytes outlines(std::size_t n) {
  kolvex::Bytes b(n);
  std::uint32_t state = 99;
  for (auto& c : b) {
    state = state * 1103515245u + 12345u;
    c = static_cast<std::uint8_t>(state >> 24);
  }
  return b;
}

kolvex::Bytes truetype_program() {
  return make_sfnt(0x00010000,
                   {{"cmap", make_cmap({{3, 1, cmap_format4({{0x41, 0x42, -0x40, {}}, {0xFFFF, 0xFFFF, 1, {}}})},
                                        {1, 0, cmap_format0({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             3, 1, 2})}})},
                    {"glyf", outlines(200'000)},
                    {"maxp", maxp_table(4)},
                    {"OS/2", os2_bytes(0x20)},
                    {"post", post_format2_names({".notdef", "A", "B", "space"})}});
}

// Streams 3, 4, ... of a document holding the programs as given: raw
// (`filter` empty) or under the filter with the data already encoded.
struct Stream {
  std::string filter;
  std::string data;
};

QpdfDocument document_of(const std::vector<Stream>& streams) {
  morvath::testing::PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[]/Count 0>>");
  for (const Stream& s : streams) w.add_stream(s.filter.empty() ? "" : "/Filter/" + s.filter, s.data);
  return morvath::testing::load_for_test(w.finish(catalog));
}

// What the readers see answers as the whole program did, and the answer
// on failure (with or without the stored bytes) is the decode's own.
TEST(FontProgramTables, SameAnswersAsTheWholeProgram) {
  const std::string program = as_string(truetype_program());
  const std::string packed = morvath::testing::deflate(program);
  const std::string otto = as_string(make_otto({"A", "B"}));
  struct Case {
    const char* name;
    Stream stream;
    bool cut;  // surely given as its read tables
  } cases[] = {
      {"flate TrueType", {"FlateDecode", packed}, true},
      {"raw TrueType", {"", program}, true},
      {"CFF outlines", {"FlateDecode", morvath::testing::deflate(otto)}, false},
      {"not a font", {"FlateDecode", morvath::testing::deflate("%!PS-AdobeFont-1.0")}, false},
      {"damaged tail", {"FlateDecode", packed.substr(0, packed.size() / 2) + "garbage"}, false},
      {"cut short", {"FlateDecode", packed.substr(0, packed.size() - 9)}, false},
      {"not zlib", {"FlateDecode", "this is not zlib data"}, false},
      {"undecodable", {"DCTDecode", "\xFF\xD8\xFF"}, false},
  };
  const auto name_style = [](std::string_view name) { return FontStyle{false, name.find("Bold") != std::string_view::npos}; };
  for (const auto& c : cases) {
    for (const bool stored : {false, true}) {
      for (const std::uint64_t cap : {std::uint64_t{1} << 20, std::uint64_t{1000}}) {
        // Separate documents: neither call sees what the other kept.
        const QpdfDocument before = document_of({c.stream});
        const QpdfDocument after = document_of({c.stream});
        const ObjectId id{3, 0};
        const auto want = stored ? before.decode_or_stored_shared(id, cap) : before.decode_shared(id, cap);
        const auto got = font_program_tables(after, id, cap, stored);
        const std::string label = std::string(c.name) + (stored ? " stored" : "") + " cap " + std::to_string(cap);
        ASSERT_EQ(bool(got), bool(want)) << label;
        if (!want) {
          EXPECT_EQ(got.error(), want.error()) << label;
          continue;
        }
        // Cut whenever the decode gives a TrueType program; stored bytes
        // standing in for a failed decode come whole.
        const bool decoded = bool(before.decode_shared(id, cap));
        const auto cut = decoded ? sfnt::reader_tables(**want) : std::nullopt;
        EXPECT_EQ(**got, cut ? *cut : **want) << label;
        if (c.cut && cap > 1000) { EXPECT_TRUE(cut) << label; }
        const auto& lookup = morvath::testing::test_glyph_name_to_unicode;
        const auto map_of = [](const std::optional<UnicodeCMap>& m) {
          return m ? std::optional(m->singles) : std::nullopt;
        };
        EXPECT_EQ(map_of(truetype_unicode_table(**got, lookup)), map_of(truetype_unicode_table(**want, lookup))) << label;
        EXPECT_EQ(map_of(program_glyph_cmap(**got, lookup)), map_of(program_glyph_cmap(**want, lookup))) << label;
        const FontStyle a = font_program_style(**got, name_style);
        const FontStyle b = font_program_style(**want, name_style);
        EXPECT_EQ(a.italic, b.italic) << label;
        EXPECT_EQ(a.bold, b.bold) << label;
        EXPECT_EQ(font_program_maps_unicode(**got), font_program_maps_unicode(**want)) << label;
      }
    }
  }
}

TEST(FontProgramTables, KeptForTheNextReaderUnderTheCap) {
  const kolvex::Bytes program = truetype_program();
  const QpdfDocument doc = document_of({{"FlateDecode", morvath::testing::deflate(as_string(program))}});
  const ObjectId id{3, 0};
  const auto first = font_program_tables(doc, id, 1 << 20, false);
  ASSERT_TRUE(first);
  EXPECT_LT((*first)->size(), program.size() / 10);
  const auto again = font_program_tables(doc, id, 1 << 20, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get(), first->get());
  // The decode passed only under a cap as large as the whole program.
  EXPECT_EQ(font_program_tables(doc, id, program.size() - 1, false).error(), DecodeFailure::TooLarge);
  const auto stored = font_program_tables(doc, id, program.size() - 1, true);
  ASSERT_TRUE(stored);
  EXPECT_EQ(**stored, *doc.stored_stream(id, program.size() - 1));
  EXPECT_TRUE(font_program_tables(doc, id, program.size(), false));
  // The whole program: other readers still get every byte.
  const auto whole = doc.decode_shared(id, 1 << 20);
  ASSERT_TRUE(whole);
  EXPECT_EQ(**whole, program);
}

TEST(FontProgramTables, WholeDataAlreadyKeptIsGivenAsIs) {
  const kolvex::Bytes program = truetype_program();
  const QpdfDocument doc = document_of({{"FlateDecode", morvath::testing::deflate(as_string(program))}});
  const auto whole = doc.decode_shared({3, 0}, 1 << 20);
  ASSERT_TRUE(whole);
  const auto got = font_program_tables(doc, {3, 0}, 1 << 20, false);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->get(), whole->get());
  EXPECT_EQ(font_program_tables(doc, {3, 0}, 100, false).error(), DecodeFailure::TooLarge);
  EXPECT_EQ(font_program_tables(doc, {1, 0}, 100, false).error(), DecodeFailure::NotAStream);
  EXPECT_EQ(font_program_tables(doc, {0, 0}, 100, true).error(), DecodeFailure::NotAStream);
}

// The old path: the whole decode (or the stored bytes standing in for a
// failed one), cut by reader_tables when the decode gives a TrueType program.
Expected<kolvex::Bytes, DecodeFailure> whole_then_cut(const QpdfDocument& doc, ObjectId id, std::uint64_t cap,
                                                      bool stored) {
  const auto decoded = doc.decode_shared(id, cap);
  if (decoded) {
    if (auto cut = sfnt::reader_tables(**decoded)) return std::move(*cut);
    return **decoded;
  }
  if (!stored) return kolvex::unexpected(decoded.error());
  auto kept = doc.stored_stream(id, cap);
  if (!kept) return kolvex::unexpected(kept.error());
  return std::move(*kept);
}

// Programs kept whole or cut while they inflate, whole or damaged, under
// caps around their size and directory: the streaming path answers as the
// whole decode cut afterwards did, byte for byte.
TEST(FontProgramTables, StreamingAnswersAsTheWholeDecode) {
  std::vector<SfntTable> tables = {{"head", outlines(54)},
                                   {"cmap", make_cmap({{3, 1, cmap_format4({{0x41, 0x42, -0x40, {}}, {0xFFFF, 0xFFFF, 1, {}}})}})},
                                   {"glyf", outlines(300'000)},
                                   {"maxp", maxp_table(4)},
                                   {"post", post_format2_names({".notdef", "A", "B"})}};
  kolvex::Bytes reversed = make_sfnt(0x00010000, tables);
  // The records' offsets swapped pairwise: tables out of order, and
  // overlapping where the lengths differ.
  for (std::size_t i = 0; i + 1 < tables.size(); i += 2) {
    const std::size_t a = 12 + 16 * i + 8;
    const std::size_t b = a + 16;
    for (int k = 0; k < 4; ++k) std::swap(reversed[a + k], reversed[b + k]);
  }
  kolvex::Bytes past_end = make_sfnt(0x00010000, tables);
  past_end.resize(past_end.size() - 100);  // post lies past the end
  const struct {
    const char* name;
    kolvex::Bytes program;
  } programs[] = {
      {"TrueType", make_sfnt(0x00010000, tables)},
      {"out of order", reversed},
      {"past the end", past_end},
      {"collection", make_collection({tables})},
      {"CFF outlines", make_otto({"A", "B"}, {{"glyf", outlines(50'000)}})},
      {"Type 1", kolvex::Bytes(200'000, '%')},
  };
  for (const auto& p : programs) {
    const std::string program = as_string(p.program);
    const std::string packed = morvath::testing::deflate(program);
    const std::uint64_t size = program.size();
    const Stream streams[] = {
        {"FlateDecode", packed},
        {"FlateDecode", packed.substr(0, 40)},
        {"FlateDecode", packed.substr(0, packed.size() / 2)},
        {"FlateDecode", packed.substr(0, packed.size() / 2) + "garbage"},
        {"FlateDecode", packed.substr(0, packed.size() - 9)},
        {"", program.substr(0, program.size() / 3)},
    };
    for (std::size_t s = 0; s < std::size(streams); ++s) {
      for (const std::uint64_t cap : {std::uint64_t{40}, std::uint64_t{100}, size / 2, size - 1, size, size + 1}) {
        for (const bool stored : {false, true}) {
          const QpdfDocument before = document_of({streams[s]});
          const QpdfDocument after = document_of({streams[s]});
          const ObjectId id{3, 0};
          const auto want = whole_then_cut(before, id, cap, stored);
          const auto got = font_program_tables(after, id, cap, stored);
          const std::string label =
              std::string(p.name) + " stream " + std::to_string(s) + " cap " + std::to_string(cap) + (stored ? " stored" : "");
          ASSERT_EQ(bool(got), bool(want)) << label;
          if (!want) {
            EXPECT_EQ(got.error(), want.error()) << label;
            continue;
          }
          EXPECT_EQ(**got, *want) << label;
          // Asked again, the kept part answers the same.
          const auto again = font_program_tables(after, id, cap, stored);
          ASSERT_TRUE(again) << label;
          EXPECT_EQ(**again, *want) << label;
        }
      }
    }
  }
}

// A program whose read tables all come before its outlines inflates only
// until they have arrived: damage or size past them no longer matters, and
// the whole program is still there for readers that want every byte.
TEST(FontProgramTables, InflatedOnlyUntilTheReadTablesArrive) {
  const kolvex::Bytes program =
      make_sfnt(0x00010000, {{"cmap", make_cmap({{3, 1, cmap_format4({{0x41, 0x42, -0x40, {}}, {0xFFFF, 0xFFFF, 1, {}}})}})},
                             {"maxp", maxp_table(4)},
                             {"OS/2", os2_bytes(0x21)},
                             {"post", post_format2_names({".notdef", "A", "B"})},
                             {"glyf", outlines(400'000)}});
  const auto tables = sfnt::reader_tables(program);
  ASSERT_TRUE(tables);
  const std::string packed = morvath::testing::deflate(as_string(program));
  const ObjectId id{3, 0};
  const struct {
    const char* name;
    std::string data;
    std::uint64_t cap;
  } cases[] = {
      {"whole", packed, 1 << 20},
      {"outlines damaged", packed.substr(0, packed.size() * 3 / 4) + "garbage", 1 << 20},
      {"outlines cut off", packed.substr(0, packed.size() / 2), 1 << 20},
      {"outlines past the cap", packed, program.size() / 2},
  };
  for (const auto& c : cases) {
    const QpdfDocument doc = document_of({{"FlateDecode", c.data}});
    const auto got = font_program_tables(doc, id, c.cap, false);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(**got, *tables) << c.name;
    const auto again = font_program_tables(doc, id, c.cap, false);
    ASSERT_TRUE(again) << c.name;
    EXPECT_EQ(again->get(), got->get()) << c.name;
  }
  // Readers of the whole data still see every byte.
  const QpdfDocument doc = document_of({{"FlateDecode", packed}});
  ASSERT_TRUE(font_program_tables(doc, id, 1 << 20, false));
  const auto whole = doc.decode_shared(id, 1 << 20);
  ASSERT_TRUE(whole);
  EXPECT_EQ(**whole, program);
  EXPECT_EQ(doc.decode_shared(id, program.size() - 1).error(), DecodeFailure::TooLarge);
}

// Programs of different sizes one after another through the reused buffer:
// each comes out as it would alone.
TEST(FontProgramTables, ProgramsAfterOneAnother) {
  std::vector<Stream> streams;
  std::vector<kolvex::Bytes> programs;
  for (const std::size_t glyphs : {300'000u, 1'000u, 50'000u, 0u, 600'000u}) {
    programs.push_back(make_sfnt(0x00010000, {{"glyf", kolvex::Bytes(glyphs, 0x55)},
                                              {"maxp", maxp_table(static_cast<std::uint16_t>(glyphs % 5000))},
                                              {"post", post_table(0x00030000, -double(glyphs % 13))}}));
    streams.push_back({"FlateDecode", morvath::testing::deflate(as_string(programs.back()))});
  }
  const QpdfDocument doc = document_of(streams);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const auto got = font_program_tables(doc, {static_cast<std::uint32_t>(3 + i), 0}, 1 << 22, false);
    ASSERT_TRUE(got) << i;
    EXPECT_EQ(**got, *sfnt::reader_tables(programs[i])) << i;
  }
}

}  // namespace
}  // namespace morvath
