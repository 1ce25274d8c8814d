#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_resources.h"
#include "content/text_showing.h"
#include "reader/load_for_test.h"
#include "reader/qpdf_document.h"
#include "support/pdf_writer.h"

namespace {

using morvath::DocumentDecoders;
using morvath::FontProgramStyleCache;
using morvath::FontSet;
using morvath::content::FontFacts;
using morvath::content::PreparedFontCache;
using morvath::content::PreparedFonts;
using morvath::content::prepare_resource_fonts;
using morvath::reader::ObjectId;
using morvath::reader::QpdfDocument;
using morvath::testing::load_for_test;
using morvath::testing::PdfWriter;

// Fonts of several kinds: differences with control codes, widths, a
// descriptor's italic and fixed-pitch flags, a Type 3 matrix, a composite.
std::string fonts_pdf() {
  PdfWriter w;
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R]/Count 1>>");
  w.add("<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>");
  // 4: a simple font with Differences and widths, one for a control code.
  w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/FirstChar 1/LastChar 3/Widths[600 500 500]"
        "/Encoding<</Type/Encoding/BaseEncoding/WinAnsiEncoding/Differences[2/A/B]>>>>");
  // 5: a TrueType font with an italic, fixed-pitch descriptor.
  w.add("<</Type/Font/Subtype/TrueType/BaseFont/ABCDEF+Mono-Oblique/FontDescriptor 6 0 R>>");
  w.add("<</Type/FontDescriptor/FontName/Mono-Oblique/Flags 97/ItalicAngle -12>>");
  // 7: a Type 3 font drawn at an unusual scale.
  w.add("<</Type/Font/Subtype/Type3/FontMatrix[0.01 0 0 0.01 0 0]/FontBBox[0 0 900 900]"
        "/FirstChar 65/LastChar 65/Widths[700]/CharProcs<<>>/Encoding<</Differences[65/A]>>>>");
  // 8: a composite font.
  w.add("<</Type/Font/Subtype/Type0/BaseFont/Sans/Encoding/Identity-H/DescendantFonts[9 0 R]>>");
  w.add("<</Type/Font/Subtype/CIDFontType2/BaseFont/Sans/DW 1000/W[1[500 600]]"
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>>>");
  // 10: a standard font without widths.
  w.add("<</Type/Font/Subtype/Type1/BaseFont/Courier>>");
  // 11: no Subtype, so no metrics.
  w.add("<</Type/Font/BaseFont/Nameless>>");
  return w.finish(catalog);
}

void expect_same_facts(const FontFacts& a, const FontFacts& b, const PreparedFonts& a_owner) {
  ASSERT_EQ(a.metrics == nullptr, b.metrics == nullptr);
  if (a.metrics != nullptr) {
    EXPECT_EQ(*a.metrics, *b.metrics);
    bool owned = false;
    for (const auto& [name, metrics] : a_owner.fonts.font_metrics) owned = owned || &metrics == a.metrics;
    EXPECT_TRUE(owned) << "facts must point at their own set's metrics";
  }
  EXPECT_EQ(a.type3_scale, b.type3_scale);
  EXPECT_EQ(a.base_font, b.base_font);
  EXPECT_EQ(a.descriptor_italic, b.descriptor_italic);
  EXPECT_EQ(a.descriptor_bold, b.descriptor_bold);
  EXPECT_EQ(a.fixed_pitch, b.fixed_pitch);
  EXPECT_EQ(a.blank_gap_codes, b.blank_gap_codes);
}

void expect_same(const PreparedFonts& cached, const PreparedFonts& direct) {
  EXPECT_EQ(cached.fonts.decoder_keys, direct.fonts.decoder_keys);
  EXPECT_EQ(cached.fonts.page_decoders.size(), direct.fonts.page_decoders.size());
  EXPECT_EQ(cached.fonts.simple_encodings, direct.fonts.simple_encodings);
  ASSERT_EQ(cached.fonts.reader_encodings.size(), direct.fonts.reader_encodings.size());
  for (const auto& [name, encoding] : direct.fonts.reader_encodings) {
    ASSERT_TRUE(cached.fonts.reader_encodings.contains(name)) << name;
    EXPECT_EQ(cached.fonts.reader_encodings.at(name).table, encoding.table) << name;
  }
  EXPECT_EQ(cached.fonts.font_metrics, direct.fonts.font_metrics);
  EXPECT_EQ(cached.fonts.base_fonts, direct.fonts.base_fonts);
  EXPECT_EQ(cached.fonts.font_check_failed, direct.fonts.font_check_failed);
  ASSERT_EQ(cached.facts.size(), direct.facts.size());
  for (const auto& [name, facts] : direct.facts) {
    ASSERT_TRUE(cached.facts.contains(name)) << name;
    SCOPED_TRACE(name);
    expect_same_facts(cached.facts.at(name), facts, cached);
  }
}

// Font sets as pages name them, one after another through one cache: each
// equals the set prepared on its own, whatever was kept before.
TEST(PreparedFontCache, SetsPreparedFromKeptFontsEqualSetsPreparedWhole) {
  const QpdfDocument doc = load_for_test(fonts_pdf());
  const auto font = [&](int number) { return doc.object(ObjectId{static_cast<std::uint32_t>(number), 0}); };
  struct Case {
    const char* name;
    FontSet fonts;
  } cases[] = {
      {"simple and italic", {{"F1", font(4)}, {"F2", font(5)}}},
      {"one again, one new", {{"F1", font(4)}, {"F3", font(7)}}},
      {"a font under another name", {{"G1", font(4)}, {"F2", font(5)}, {"F4", font(8)}}},
      {"every font", {{"F1", font(4)}, {"F2", font(5)}, {"F3", font(7)}, {"F4", font(8)}, {"F5", font(10)}}},
      // Two raw names read the same once made valid text: prepared together.
      {"names that read the same", {{"\xFF", font(10)}, {"\xFE", font(4)}}},
      {"names that read the same, the last without metrics", {{"\xFE", font(4)}, {"\xFF", font(11)}}},
      {"no fonts", {}},
  };
  const DocumentDecoders decoders;
  PreparedFontCache cache;
  FontProgramStyleCache cached_styles;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      FontProgramStyleCache styles;
      const PreparedFonts direct = prepare_resource_fonts(doc, c.fonts, decoders, styles, 1 << 20);
      const PreparedFonts cached = prepare_resource_fonts(doc, c.fonts, decoders, cached_styles, 1 << 20, &cache);
      expect_same(cached, direct);
    }
  }
}

// A Tf names a font by its raw name; the font selected for it is made once
// per set, equals one made afresh, and points at the facts of the set that
// made it (never of a set it was copied from).
TEST(PreparedFonts, SelectedFontsAreMadeOncePerFont) {
  using morvath::content::FontRef;
  using morvath::content::select_font;
  const QpdfDocument doc = load_for_test(fonts_pdf());
  const auto font = [&](int number) { return doc.object(ObjectId{static_cast<std::uint32_t>(number), 0}); };
  const FontSet fonts = {{"F1", font(4)}, {"F2", font(5)}, {"\xFE", font(10)}};
  const DocumentDecoders decoders;
  FontProgramStyleCache styles;
  const PreparedFonts prepared = prepare_resource_fonts(doc, fonts, decoders, styles, 1 << 20);
  const auto owned_by = [](const FontRef& f, const PreparedFonts& set) {
    for (const auto& [name, facts] : set.facts)
      if (&facts == f->facts) return true;
    return false;
  };
  const auto expect_equal = [](const FontRef& a, const FontRef& b) {
    EXPECT_EQ(a->name.str(), b->name.str());
    EXPECT_EQ(a->item_name.str(), b->item_name.str());
    EXPECT_EQ(a->bold, b->bold);
    EXPECT_EQ(a->italic, b->italic);
    EXPECT_EQ(a->facts == nullptr, b->facts == nullptr);
  };
  struct Case {
    std::string raw_name;
    bool has_facts;
    bool remembered;
  } cases[] = {
      {"F1", true, true},
      {"F2", true, true},
      {"\xFE", true, true},
      {"\xFF", true, false},  // reads as the name above: that font is remembered once
      {"F9", false, false},
      {"", false, false},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.raw_name);
      const PreparedFonts fresh_set = prepare_resource_fonts(doc, fonts, decoders, styles, 1 << 20);
      const FontRef fresh = select_font(c.raw_name, fresh_set);
      const FontRef first = select_font(c.raw_name, prepared);
      const FontRef again = select_font(c.raw_name, prepared);
      expect_equal(first, fresh);
      expect_equal(again, fresh);
      EXPECT_EQ(first->facts != nullptr, c.has_facts);
      if (c.has_facts) { EXPECT_TRUE(owned_by(first, prepared)); }
      EXPECT_EQ(first == again, c.remembered);
      EXPECT_EQ(prepared.selected(c.raw_name) != nullptr, c.remembered);
    }
  }
  // Made-up names are never kept, however many.
  for (int i = 0; i < 1000; ++i) (void)select_font("X" + std::to_string(i), prepared);
  EXPECT_EQ(prepared.selected("X7"), nullptr);

  PreparedFonts copy = prepared;
  EXPECT_EQ(copy.selected("F1"), nullptr);
  const FontRef from_copy = select_font("F1", copy);
  EXPECT_TRUE(owned_by(from_copy, copy));
  EXPECT_FALSE(owned_by(from_copy, prepared));
  PreparedFonts moved = std::move(copy);
  EXPECT_EQ(moved.selected("F1"), from_copy);
  EXPECT_TRUE(owned_by(from_copy, moved));
}

}  // namespace
