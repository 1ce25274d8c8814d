// Fonts of each kind, written into a PDF, decode the strings a page shows
// to the text the test put in: through the document's font pass and the
// maps of the page's resources, as the content interpreter will use them.
#include <gtest/gtest.h>

#include <string>

#include "fonts/document_fonts.h"
#include "fonts/page_font_set.h"
#include "fonts/predefined_cmap.h"
#include "fonts/resource_fonts.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"

namespace {

using morvath::testing::PdfWriter;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

std::string as_string(const kolvex::Bytes& b) { return {b.begin(), b.end()}; }

// A TrueType program whose (3,1) cmap maps "H" to glyph 1 and "i" to glyph 2.
std::string hi_program() {
  using namespace test_support;
  const kolvex::Bytes cmap = make_cmap(
      {{3, 1, cmap_format4({{'H', 'H', static_cast<std::int16_t>(1 - 'H'), {}},
                             {'i', 'i', static_cast<std::int16_t>(2 - 'i'), {}},
                             {0xFFFF, 0xFFFF, 1, {}}})}});
  return as_string(make_sfnt(0x00010000, {{"cmap", cmap}, {"head", kolvex::Bytes(54, 0)}, {"maxp", maxp_table(3)}}));
}

std::string identity_font(PdfWriter& w, const std::string& descendant_extra) {
  const int program = w.add_stream("", hi_program());
  const int descriptor = w.add("<</Type/FontDescriptor/FontName/ABCDEF+Hi/Flags 32/FontFile2 " + ref(program) + ">>");
  const int descendant = w.add("<</Type/Font/Subtype/CIDFontType2/BaseFont/ABCDEF+Hi/CIDSystemInfo<</Registry(Adobe)"
                               "/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                               ref(descriptor) + descendant_extra + ">>");
  return "<</Type/Font/Subtype/Type0/BaseFont/ABCDEF+Hi/Encoding/Identity-H/DescendantFonts[" + ref(descendant) +
         "]>>";
}

bool predefined_cmaps_built() {
  return morvath::load_predefined_cmap("90ms-RKSJ-H", cap).has_value();
}

TEST(FontRoutes, EachFontKindDecodesItsStrings) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  // CIDs 5 and 6 are glyphs 1 and 2.
  const int cid_to_gid = w.add_stream("", std::string("\0\0\0\0\0\0\0\0\0\0\0\1\0\2", 14));
  const int tounicode = w.add_stream("", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                         "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                         "2 beginbfchar <01> <0058> <02> <00DF> endbfchar\n"
                                         "endcmap CMapName currentdict /CMap defineresource pop end end\n");
  const int glyph = w.add_stream("", "0 0 d0");
  const int japan1 = w.add("<</Type/Font/Subtype/CIDFontType0/BaseFont/Ryumin/CIDSystemInfo<</Registry(Adobe)"
                           "/Ordering(Japan1)/Supplement 2>>>>");
  const std::string fonts =
      "/Differences<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding<</Differences[65/alpha]>>>>"
      "/Identity " + identity_font(w, "") +
      "/Mapped " + identity_font(w, "/CIDToGIDMap " + ref(cid_to_gid)) +
      "/Japanese<</Type/Font/Subtype/Type0/BaseFont/Ryumin/Encoding/90ms-RKSJ-H/DescendantFonts[" + ref(japan1) + "]>>"
      "/Dingbats<</Type/Font/Subtype/TrueType/BaseFont/Wingdings-Regular/FontDescriptor<</Flags 4>>>>"
      "/Type3<</Type/Font/Subtype/Type3/FontBBox[0 0 1 1]/FontMatrix[0.001 0 0 0.001 0 0]/CharProcs<</a " +
      ref(glyph) + "/b " + ref(glyph) + ">>/Encoding<</Differences[1/a/b]>>/FirstChar 1/LastChar 2/Widths[500 500]>>"
      "/Mapped2<</Type/Font/Subtype/Type1/BaseFont/Custom/ToUnicode " + ref(tounicode) + ">>";
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Resources<</Font<<" + fonts +
                         ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  const auto doc = morvath::testing::load_for_test(w.finish(catalog));

  const morvath::DocumentDecoders decoders = morvath::document_font_pass(doc, cap);
  const morvath::ResourceFonts resources =
      morvath::load_resource_fonts(morvath::page_font_set(doc, 0), decoders);
  struct Case {
    const char* font;
    std::string bytes;
    std::string text;
    bool needs_predefined_cmaps = false;
  } cases[] = {
      {"Differences", "AB", "\xCE\xB1" "B"},
      {"Identity", std::string("\0\1\0\2", 4), "Hi"},
      {"Mapped", std::string("\0\5\0\6", 4), "Hi"},
      {"Japanese", "\x82\xA0", "\xE3\x81\x82", true},
      {"Dingbats", "\xFC", "\xE2\x9C\x93"},
      {"Type3", "\x01\x02", "ab"},
      {"Mapped2", "\x01\x02", "X\xC3\x9F"},
  };
  for (const Case& c : cases) {
    // The predefined CMaps come from the system's CMap data at build time.
    if (c.needs_predefined_cmaps && !predefined_cmaps_built()) continue;
    morvath::DecisionCache cache;
    const auto text = morvath::decode_with_resource_fonts(kolvex::as_bytes(c.bytes), c.font, resources, decoders, cache);
    EXPECT_EQ(text, c.text) << c.font;
  }
}

}  // namespace
