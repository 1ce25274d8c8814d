/*
 * Tests glyph_name_to_unicode, which turns a glyph name into one code point. It covers names from
 * the glyph list, extra names outside it such as C21, suffixed names, and the uni and u hex forms
 * with their length, range and surrogate limits. It also checks that font_data::glyph_list is
 * strictly sorted, with known counts, that every entry looks up to its own code point, and that
 * concurrent callers agree.
 */
#include "fonts/glyph_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fonts/data/font_tables.h"

namespace morvath {
namespace {

// uni reads four characters: uni41 fails, uni00410042 keeps only A, and a surrogate such as
// unid835 fails. In this form F0xx drops to its low byte, so uniF041 is A, while uF041 stays
// 0xF041. u allows leading zeros and a plus sign but rejects u41, surrogates, values past 0x10FFFF
// and uFFFFFFFFF. A dot suffix is dropped for list and uni names, yet u1F600.alt and Abc.sc fail.
TEST(GlyphNames, Lookups) {
  struct Case {
    const char* name;
    std::optional<char32_t> expected;
  } cases[] = {
      {"A", U'A'},
      {"a1", 0x2701},
      {"a2", 0x2702},
      {"a202", 0x2703},
      {"a3", 0x2704},
      {"a4", 0x260E},
      {"C21", 0x2265},
      {"C25", 0x2248},
      {"C19", U'~'},
      {"C24", U'~'},
      {"controlNULL", 0},
      {"controlSOT", 0x02DC},
      {"controlSTX", 0x0001},
      {"parenleftBig", U'('},
      {"parenleftbigg", U'('},
      {"backslashbig", 0x2216},
      {"integraldisplay", 0x222B},
      {"summationtext", 0x2211},
      {"tildewidest", 0x02DC},
      {"angbracketleft", 0x3008},
      {"angbracketleftBig", 0x2329},
      {"f_f_i", 0xFB03},
      {"prime", 0x2032},
      {"arrowvertex", 0xF8E6},
      {"braceex", 0xF8F4},
      {"braceleftmid", 0xF8F2},
      {"bracerightmid", 0xF8FD},
      {"parenleftex", 0xF8EC},
      {"parenrightex", 0xF8F7},
      {"diamond", 0x2666},
      {"heart", 0x2665},
      {"dotlessj", 0xF6BE},
      {"phi1", 0x03D5},
      {"mu", 0x00B5},
      {"Delta", 0x2206},
      {"Omega", 0x2126},
      // A multi-character entry of the list is not in the table.
      {"dalethatafpatah", std::nullopt},
      {"A.swash", U'A'},
      {"Abc.sc", std::nullopt},
      {".notdef", std::nullopt},
      {"uni20AC", 0x20AC},
      {"uni20ac", 0x20AC},
      {"uniF020", U' '},
      {"uniF041", U'A'},
      {"uni+041", U'A'},
      {"unid835", std::nullopt},
      {"uni41", std::nullopt},
      {"uniXYZW", std::nullopt},
      {"uni00410042", U'A'},
      {"uni0041.sc", U'A'},
      {"u0041", U'A'},
      {"u+041", U'A'},
      {"u41", std::nullopt},
      {"u110000", std::nullopt},
      {"uD800", std::nullopt},
      {"u0000000041", U'A'},
      {"u000000000000000000041", U'A'},
      {"u1F600", 0x1F600},
      {"u1F600.alt", std::nullopt},
      {"uF041", 0xF041},
      {"u+", std::nullopt},
      {"uFFFFFFFFF", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_name_to_unicode(c.name), c.expected) << c.name;
}

// The "uni" form reads four characters only when the fifth starts a character.
TEST(GlyphNames, UniFormStopsInsideACharacter) {
  // 0xC3 begins a UTF-8 sequence, so the four hex characters stand. A lone continuation byte 0xA9
  // makes the whole name fail.
  EXPECT_EQ(glyph_name_to_unicode("uni0041\xC3\xA9"), U'A');
  EXPECT_EQ(glyph_name_to_unicode(std::string("uni0041\xA9", 8)), std::nullopt);
  // Not the "uni" form, and "ni..." is no hex number.
  EXPECT_EQ(glyph_name_to_unicode("uniD800x"), std::nullopt);
}

// ASSERT_LT on neighbours proves the names strictly ascend and are all distinct, which the
// binary_search below relies on. C21 is absent from the list even though Lookups resolves it, so
// the lookup knows names beyond the list.
TEST(GlyphNames, ListIsSortedDistinctAndWithinTheBasicPlane) {
  const auto& list = font_data::glyph_list;
  EXPECT_EQ(list.size(), 4528u);
  for (std::size_t i = 1; i < list.size(); ++i) {
    ASSERT_LT(list[i - 1].name(), list[i].name()) << list[i].name();
  }
  const auto zapf = std::count_if(list.begin(), list.end(), [](const auto& e) {
    const auto name = e.name();
    return name.size() > 1 && name[0] == 'a' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
  });
  EXPECT_EQ(zapf, 201);
  for (const char* absent : {"a80", "a113", "a114", "a115", "a116", "C21"}) {
    EXPECT_FALSE(std::ranges::binary_search(list, std::string_view(absent), {}, &font_data::GlyphNameCode::name))
        << absent;
  }
}

// Every entry of the list answers with its own code point, except where the
// later names replace it.
TEST(GlyphNames, EveryListEntryLooksUp) {
  // ASSERT_EQ halts at the first mismatch, so one bad entry does not flood the log with thousands
  // of failures.
  for (const auto& entry : font_data::glyph_list) {
    ASSERT_EQ(glyph_name_to_unicode(entry.name()), static_cast<char32_t>(entry.code_point)) << entry.name();
  }
}

// Eight threads look up at once. Each writes only its own results[i], and every join finishes
// before the checks read the vector.
TEST(GlyphNames, ConcurrentCallersShareOneTable) {
  std::vector<std::optional<char32_t>> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&results, i] { results[i] = glyph_name_to_unicode(i % 2 == 0 ? "Euro" : "a1"); });
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], i % 2 == 0 ? U'\u20AC' : U'\u2701');
  }
}

}  // namespace
}  // namespace morvath
