#include "fonts/identity_tounicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath {
namespace {

using testing::PdfWriter;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

struct FontDoc {
  reader::QpdfDocument doc;
  reader::PdfObject font;
};

// Object 1 is the font, 2 its descendant, then the extra objects.
FontDoc font_doc(const std::string& encoding, const std::string& descendant,
                 const std::vector<std::string>& extra = {}, const std::string& stream = "") {
  PdfWriter w;
  w.add("<< /Type /Font /Subtype /Type0 /Encoding " + encoding + " /DescendantFonts [2 0 R] >>");
  w.add(descendant);
  for (const auto& body : extra) w.add(body);
  if (!stream.empty()) w.add_stream("", stream);
  const int pages = w.add("<< /Type /Pages /Kids [] /Count 0 >>");
  const int catalog = w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  FontDoc out{testing::load_for_test(w.finish(catalog)), {}};
  out.font = out.doc.object({1, 0});
  return out;
}

// Codes 5 and 9 only.
UnicodeCMap five_and_nine() {
  UnicodeCMap map;
  map.singles[5] = "A";
  map.singles[9] = "B";
  map.code_width = 2;
  return map;
}

std::string text_of(const std::optional<UnicodeCMap>& map, std::uint16_t code) {
  if (!map) return "<no map>";
  return cmap_lookup(*map, code).value_or("<none>");
}

TEST(AdjustIdentityToUnicode, WhenTheExtraMapComes) {
  struct Case {
    const char* name;
    std::string encoding;
    std::string descendant;
    std::vector<std::string> extra;
    std::string stream;
    std::vector<std::pair<std::uint16_t, std::string>> expected;  // empty: no extra map
  } cases[] = {
      {"renumbered", "/Identity-H", "<< /Subtype /CIDFontType2 /W [1 [500 600]] >>", {}, "",
       {{1, "A"}, {2, "B"}, {3, "<none>"}}},
      {"W covers the largest code", "/Identity-H", "<< /Subtype /CIDFontType2 /W [0 100 500] >>", {}, "", {}},
      {"W starting at 3", "/Identity-H", "<< /Subtype /CIDFontType2 /W [3 [500]] >>", {}, "", {}},
      {"first W element 65536", "/Identity-V", "<< /Subtype /CIDFontType2 /W [65536 [500]] >>", {}, "",
       {{1, "A"}, {2, "B"}}},
      {"first W element real", "/Identity-H", "<< /Subtype /CIDFontType2 /W [1.0 [500]] >>", {}, "", {}},
      {"W through a reference", "/Identity-H", "<< /Subtype /CIDFontType2 /W 3 0 R >>", {"[4 0 R [500]]", "2"}, "",
       {{1, "A"}}},
      {"empty W", "/Identity-H", "<< /Subtype /CIDFontType2 /W [] >>", {}, "", {}},
      {"no W", "/Identity-H", "<< /Subtype /CIDFontType2 >>", {}, "", {}},
      {"CIDFontType0 stops", "/Identity-H", "<< /Subtype /CIDFontType0 /W [1 [500 600]] >>", {}, "", {}},
      {"no Subtype goes on", "/Identity-H", "<< /W [1 [500 600]] >>", {}, "", {{1, "A"}}},
      {"Subtype not a name goes on", "/Identity-H", "<< /Subtype 3 /W [1 [500 600]] >>", {}, "", {{1, "A"}}},
      {"not Identity", "/UniJIS-UCS2-H", "<< /Subtype /CIDFontType2 /W [1 [500 600]] >>", {}, "", {}},
      {"reference to Identity-H", "3 0 R", "<< /Subtype /CIDFontType2 /W [1 [500 600]] >>", {"/Identity-H"}, "", {}},
      {"CIDToGIDMap stream", "/Identity-H", "<< /Subtype /CIDFontType2 /CIDToGIDMap 3 0 R /W [0 100 500] >>", {},
       std::string("\x00\x09\x00\x01\x00\x05", 6), {{0, "B"}, {2, "A"}, {1, "<none>"}}},
      {"CIDToGIDMap with no hit falls to the W test", "/Identity-H",
       "<< /Subtype /CIDFontType2 /CIDToGIDMap 3 0 R /W [1 [500 600]] >>", {}, std::string("\x00\x01", 2),
       {{1, "A"}, {2, "B"}}},
      {"CIDToGIDMap /Identity", "/Identity-H", "<< /Subtype /CIDFontType2 /CIDToGIDMap /Identity /W [0 100 500] >>",
       {}, "", {}},
  };
  for (const auto& c : cases) {
    const auto doc = font_doc(c.encoding, c.descendant, c.extra, c.stream);
    const auto adjusted = adjust_identity_tounicode(five_and_nine(), doc.font, doc.doc, cap);
    EXPECT_EQ(adjusted.tounicode.size(), 2u) << c.name;
    EXPECT_EQ(text_of(adjusted.tounicode, 5), "A") << c.name;
    if (c.expected.empty()) {
      EXPECT_FALSE(adjusted.extra) << c.name;
      continue;
    }
    ASSERT_TRUE(adjusted.extra) << c.name;
    for (const auto& [code, text] : c.expected) EXPECT_EQ(text_of(adjusted.extra, code), text) << c.name << " " << code;
    EXPECT_FALSE(adjusted.extra->pass_through) << c.name;
  }
}

TEST(AdjustIdentityToUnicode, LowCodesNeverGetAnExtraMap) {
  const auto doc = font_doc("/Identity-H", "<< /Subtype /CIDFontType2 /W [1 [500 600]] >>");
  for (std::uint16_t low : {0, 1, 2}) {
    UnicodeCMap map = five_and_nine();
    map.singles[low] = "z";
    EXPECT_FALSE(adjust_identity_tounicode(map, doc.font, doc.doc, cap).extra) << low;
    UnicodeCMap ranged = five_and_nine();
    ranged.ranges = {{low, 4, 0x61}};
    EXPECT_FALSE(adjust_identity_tounicode(ranged, doc.font, doc.doc, cap).extra) << low;
  }
  EXPECT_FALSE(adjust_identity_tounicode(UnicodeCMap{}, doc.font, doc.doc, cap).extra);
}

TEST(RenumberToUnicode, ExpansionRules) {
  UnicodeCMap map;
  map.code_width = 1;
  map.ranges = {{0x30, 0x20, 0x41},          // first above last: nothing
                {0x40, 0x42, 0xD7FF},        // D7FF, then two surrogates skipped but counted
                {0x50, 0x50, 0x110000}};     // not a scalar value
  map.singles[0x41] = "s";                   // replaces the skipped surrogate's slot
  map.singles[0x60] = "t";
  const UnicodeCMap out = renumber_tounicode(map);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(text_of(out, 1), "\xED\x9F\xBF");
  EXPECT_EQ(text_of(out, 2), "s");
  EXPECT_EQ(text_of(out, 3), "t");
  EXPECT_EQ(out.code_width, 1);

  // Range expansion stops after 65,536 counted codes; singles still come in.
  UnicodeCMap huge;
  huge.ranges = {{0x0000, 0xFFFF, 0x10000}, {0x0000, 0x0005, 0x61}};
  for (int i = 0; i < 100; ++i) huge.ranges.push_back({0x0000, 0xFFFF, 0x20000});
  huge.singles[7] = "q";
  const UnicodeCMap big = renumber_tounicode(huge);
  EXPECT_EQ(big.size(), 0xFFFFu);  // code 65536 does not exist
  EXPECT_EQ(text_of(big, 8), "q");
  EXPECT_EQ(text_of(big, 1), "\xF0\x90\x80\x80");
}

TEST(ParseWArray, Spans) {
  struct Case {
    std::string w;
    std::uint16_t code;
    bool covered;
  } cases[] = {
      {"[1 3 500 10 [200]]", 10, true},
      {"[1 3]", 3, true},
      {"[1 3]", 4, false},
      {"[1.0 [500]]", 1, false},
      {"[5 [1 2 3]]", 7, true},
      {"[5 [1 2 3]]", 8, false},
      {"[5 []]", 5, false},
      {"[5]", 5, false},
      {"[-9223372036854775808 [1]]", 0, false},
      {"[-9223372036854775807 9223372036854775807 1]", 65535, true},
      {"[1 2 3 4 /x 5]", 4, false},
      {"[0 1 2 x]", 2, false},
      {"7", 7, false},
  };
  for (const auto& c : cases) {
    PdfWriter w;
    const int d = w.add("<< /W " + c.w + " >>");
    const int pages = w.add("<< /Type /Pages /Kids [] /Count 0 >>");
    const int catalog = w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    const auto doc = testing::load_for_test(w.finish(catalog));
    EXPECT_EQ(parse_w_array(doc.object({static_cast<std::uint32_t>(d), 0}), c.code), c.covered) << c.w << " " << c.code;
  }
}

}  // namespace
}  // namespace morvath
