#include "fonts/document_fonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fonts/decoder_selection.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"

namespace {

using morvath::DocumentDecoders;
using morvath::testing::PdfWriter;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

std::string tounicode_cmap(int entries) {
  std::string body;
  for (int i = 0; i < entries; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "<%02X> <%04X>\n", i + 1, 0x41 + i);
    body += line;
  }
  return "begincmap 1 begincodespacerange <00> <FF> endcodespacerange\n" + std::to_string(entries) +
         " beginbfchar\n" + body + "endbfchar endcmap";
}

// A TrueType program mapping "A" to "Z" through its (3,1) cmap to glyphs 1-26.
std::string latin_program() {
  using namespace test_support;
  const kolvex::Bytes cmap =
      make_cmap({{3, 1, cmap_format4({{'A', 'Z', static_cast<std::int16_t>(1 - 'A'), {}}, {0xFFFF, 0xFFFF, 1, {}}})}});
  const kolvex::Bytes font =
      make_sfnt(0x00010000, {{"cmap", cmap}, {"head", kolvex::Bytes(54, 0)}, {"maxp", maxp_table(27)}});
  return {font.begin(), font.end()};
}

// The catalog and page tree around one page with these resources.
std::string one_page(PdfWriter& w, int catalog, int tree, const std::string& resources) {
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 9 9]/Resources" + resources + ">>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

TEST(DocumentFonts, SharedToUnicodeIsBuiltOnceFromTheFirstFont) {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int cmap = w.add_stream("", tounicode_cmap(12));
  const int program = w.add_stream("", latin_program());
  const std::string resources = "<</Font<</A<</Subtype/Type1/ToUnicode " + ref(cmap) +
                                ">>/B<</Subtype/TrueType/ToUnicode " + ref(cmap) + "/FontDescriptor<</FontFile2 " +
                                ref(program) + ">>>>>>>>";
  const auto doc = morvath::testing::load_for_test(one_page(w, catalog, tree, resources));
  const DocumentDecoders d = morvath::document_font_pass(doc, cap);
  ASSERT_EQ(d.size(), 1u);
  const auto& decoder = d.at(static_cast<std::uint32_t>(cmap));
  EXPECT_EQ(decoder.primary.size(), 12u);
  EXPECT_FALSE(decoder.secondary);
  EXPECT_FALSE(decoder.tertiary);  // font A has no program
}

TEST(DocumentFonts, PassesForFontsWithoutToUnicode) {
  struct Case {
    const char* name;
    std::string font;  // %P: an embedded TrueType program
    bool decoder;
  } cases[] = {
      {"W array from CID 40", "<</Subtype/Type0/Encoding/Identity-H/DescendantFonts[%D]>>", true},
      {"descendant without descriptor", "<</Subtype/Type0/Encoding/Identity-H/DescendantFonts[%N]>>", false},
      {"simple TrueType, no Encoding", "<</Subtype/TrueType/FontDescriptor<</FontFile2 %P>>>>", true},
      {"simple TrueType, WinAnsi", "<</Subtype/TrueType/Encoding/WinAnsiEncoding/FontDescriptor<</FontFile2 %P>>>>",
       false},
      {"ToUnicode given as a name", "<</Subtype/TrueType/ToUnicode/Identity-H/FontDescriptor<</FontFile2 %P>>>>",
       false},
  };
  for (const Case& c : cases) {
    PdfWriter w;
    const int catalog = w.reserve(), tree = w.reserve();
    const int program = w.add_stream("", latin_program());
    std::string wide = "[40[";
    for (int i = 0; i < 101; ++i) wide += "500 ";
    wide += "]]";
    const int with_descriptor =
        w.add("<</Subtype/CIDFontType2/FontDescriptor<<>>/W" + wide + ">>");
    const int without_descriptor = w.add("<</Subtype/CIDFontType2/W" + wide + ">>");
    std::string font = c.font;
    for (const auto& [mark, value] : {std::pair{std::string("%P"), ref(program)},
                                      std::pair{std::string("%D"), ref(with_descriptor)},
                                      std::pair{std::string("%N"), ref(without_descriptor)}}) {
      for (auto at = font.find(mark); at != std::string::npos; at = font.find(mark)) font.replace(at, 2, value);
    }
    const auto doc = morvath::testing::load_for_test(one_page(w, catalog, tree, "<</Font<</F " + font + ">>>>"));
    EXPECT_EQ(!morvath::document_font_pass(doc, cap).empty(), c.decoder) << c.name;
  }
}

TEST(DocumentFonts, FormsAreWalkedByReferenceWithDirectResources) {
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int cmap1 = w.add_stream("", tounicode_cmap(3));
  const int cmap2 = w.add_stream("", tounicode_cmap(3));
  const int cmap3 = w.add_stream("", tounicode_cmap(3));
  const int resources_object = w.add("<</Font<</F<</Subtype/Type1/ToUnicode " + ref(cmap3) + ">>>>>>");
  // A form that draws itself and a nested one; a form whose Resources is a reference.
  const int outer = w.reserve();
  const int inner = w.add_stream("/Subtype/Form/Resources<</Font<</F<</Subtype/Type1/ToUnicode " + ref(cmap2) +
                                     ">>>>>>",
                                 "");
  w.set(outer, "<</Subtype/Form/Resources<</Font<</F<</Subtype/Type1/ToUnicode " + ref(cmap1) +
                   ">>>>/XObject<</Self " + ref(outer) + "/In " + ref(inner) + ">>>>/Length 0>>stream\n\nendstream");
  const int indirect = w.add_stream("/Subtype/Form/Resources " + ref(resources_object), "");
  const auto doc = morvath::testing::load_for_test(one_page(
      w, catalog, tree, "<</XObject<</A " + ref(outer) + "/B " + ref(indirect) + ">>>>"));
  const DocumentDecoders d = morvath::document_font_pass(doc, cap);
  EXPECT_TRUE(d.contains(static_cast<std::uint32_t>(cmap1)));
  EXPECT_TRUE(d.contains(static_cast<std::uint32_t>(cmap2)));
  EXPECT_FALSE(d.contains(static_cast<std::uint32_t>(cmap3)));
}

// LibreOffice embeds subsets that only their ToUnicode maps can read: each
// referenced ToUnicode stream gets a decoder.
TEST(DocumentFonts, OfficeExportHasADecoderPerToUnicode) {
  for (const char* name : {"note_untagged.pdf", "note_tagged.pdf"}) {
    std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/front/fixtures/pdf/" + name, std::ios::binary);
    const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(pdf.empty()) << name;
    const auto doc = morvath::testing::load_for_test(pdf);
    std::set<std::uint32_t> tounicode;
    for (std::size_t p = 0; p < doc.page_count(); ++p)
      for (const auto& resources : doc.page_resources(p))
        for (const auto& [font_name, font] : resources.get("Font").entries())
          if (const auto id = font.get("ToUnicode").id()) tounicode.insert(id->number);
    ASSERT_FALSE(tounicode.empty()) << name;
    const DocumentDecoders d = morvath::document_font_pass(doc, cap);
    for (const std::uint32_t key : tounicode) EXPECT_TRUE(d.contains(key)) << name << " " << key;
  }
}

TEST(DecoderSelection, SmallAndLargeToUnicodeMaps) {
  // A simple TrueType font with a program: its own map goes first only when
  // the ToUnicode map is small; a large one keeps first place, and only the
  // inline rule adds the program's map behind it.
  PdfWriter w;
  const int catalog = w.reserve(), tree = w.reserve();
  const int program = w.add_stream("", latin_program());
  const int font = w.add("<</Subtype/TrueType/FontDescriptor<</FontFile2 " + ref(program) + ">>>>");
  const auto doc = morvath::testing::load_for_test(one_page(w, catalog, tree, "<<>>"));
  const auto font_dict = doc.object({static_cast<std::uint32_t>(font), 0});
  struct Case {
    int entries;
    bool document_rule;
    std::size_t primary, secondary, tertiary;  // 0: absent
  } cases[] = {
      {2, false, 26, 2, 0}, {9, true, 26, 9, 0}, {10, false, 10, 0, 26}, {40, false, 40, 0, 26}, {40, true, 40, 0, 0},
  };
  const auto size = [](const std::optional<morvath::UnicodeCMap>& m) { return m ? m->size() : 0; };
  for (const Case& c : cases) {
    const std::string cmap = tounicode_cmap(c.entries);
    const auto decoder = c.document_rule ? morvath::build_document_font_decoder(kolvex::as_bytes(cmap), font_dict, doc, cap)
                                         : morvath::build_font_decoder(kolvex::as_bytes(cmap), font_dict, doc, cap);
    ASSERT_TRUE(decoder) << c.entries;
    EXPECT_EQ(decoder->primary.size(), c.primary) << c.entries;
    EXPECT_EQ(size(decoder->secondary), c.secondary) << c.entries;
    EXPECT_EQ(size(decoder->tertiary), c.tertiary) << c.entries;
  }
  // Neither a mapping nor font data: no decoder.
  const auto bare = doc.object({static_cast<std::uint32_t>(tree), 0});
  EXPECT_FALSE(morvath::build_font_decoder(kolvex::as_bytes(std::string("nothing")), bare, doc, cap));
}

}  // namespace
