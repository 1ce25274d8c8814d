// Type 1 fonts that carry their encoding in the embedded program, as TeX's
// Computer Modern fonts do: the codes read through the program's glyph
// names, so ligatures and glyphs placed below the printable codes keep
// their letters.
#include <gtest/gtest.h>

#include <string>

#include "fontfile/builtin_encoding.h"
#include "fonts/decoded_text_cleanup.h"
#include "fonts/document_fonts.h"
#include "fonts/page_font_set.h"
#include "fonts/resource_fonts.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/type1_builder.h"

namespace {

using morvath::testing::PdfWriter;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

const std::vector<std::pair<int, std::string>> tex_like_encoding = {
    {11, "ff"}, {12, "fi"}, {13, "fl"}, {14, "ffi"}, {15, "ffl"}, {34, "quotedblright"}, {65, "A"},
    {66, "T_h"}, {67, "uni00E9"}, {68, "g18"}, {123, "endash"}, {124, "emdash"}, {126, "f_f_j"}};

TEST(BuiltinEncoding, ProgramEncodingGivesGlyphNamesByCode) {
  const std::string program = morvath::testing::type1_program(tex_like_encoding);
  const auto names = morvath::fontfile::builtin_encoding_glyph_names(kolvex::as_bytes(program));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ((*names)[12], "fi");
  EXPECT_EQ((*names)[66], "T_h");
  EXPECT_EQ((*names)[124], "emdash");
  EXPECT_EQ((*names)[70], "");
}

TEST(BuiltinEncoding, OtherProgramsGiveNoEncoding) {
  for (const std::string& program : {std::string(), std::string("not a font at all"),
                                    std::string("%!PS-AdobeFont-1.0: Broken\ncurrentfile eexec\n")}) {
    EXPECT_FALSE(morvath::fontfile::builtin_encoding_glyph_names(kolvex::as_bytes(program)).has_value());
  }
}

TEST(BuiltinEncoding, SimpleFontsReadCodesThroughTheProgramsNames) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int program = w.add_stream("/Length1 0/Length2 0/Length3 0", morvath::testing::type1_program(tex_like_encoding));
  const int descriptor =
      w.add("<</Type/FontDescriptor/FontName/ABCDEF+CMR10/Flags 4/FontFile " + ref(program) + ">>");
  const std::string type1 = "/Type/Font/Subtype/Type1/BaseFont/ABCDEF+CMR10/FontDescriptor " + ref(descriptor);
  const int differences = w.add("<</Differences[65/B]>>");
  const std::string fonts = "/Own<<" + type1 + ">>" + "/Differences<<" + type1 + "/Encoding " + ref(differences) +
                            ">>" + "/DirectDifferences<<" + type1 + "/Encoding<</Differences[65/B]>>>>" + "/Named<<" + type1 + "/Encoding/WinAnsiEncoding>>" +
                            "/Based<<" + type1 + "/Encoding<</BaseEncoding/StandardEncoding>>>>";
  const int page =
      w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Resources<</Font<<" + fonts + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  const auto doc = morvath::testing::load_for_test(w.finish(catalog));

  const morvath::DocumentDecoders decoders = morvath::document_font_pass(doc, cap);
  const morvath::ResourceFonts resources = morvath::load_resource_fonts(morvath::page_font_set(doc, 0), decoders);
  struct Case {
    const char* font;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"Own", "\x0clled", "filled"},
      {"Own", "e\x0b\x65\x63t", "effect"},
      {"Own", "\x0e\x0f\x0d", "ffifflfl"},
      {"Own", "A\x7b\x7c\x22", "A\xE2\x80\x93\xE2\x80\x94\xE2\x80\x9D"},
      {"Own", "\x42\x43", "Th\xC3\xA9"},   // a ligature name, a uniXXXX name
      {"Own", "\x7e", "ffj"},              // ligature parts that are names and single letters
      {"Own", "\x44" "x", "Dx"},           // a name without a character leaves the code's own reading
      {"Differences", "A\x0c", "Bfi"},     // Differences go over the program's encoding
      {"DirectDifferences", "A\x0c", "B"},  // no object to key a decoder of its own by
      {"Named", "A\x0cx", "Ax"},           // a named encoding is the font's: the program's is not read
      {"Based", "A\x0cx", "Ax"},
  };
  for (const Case& c : cases) {
    morvath::DecisionCache cache;
    const auto text = morvath::decode_with_resource_fonts(kolvex::as_bytes(c.bytes), c.font, resources, decoders, cache);
    ASSERT_TRUE(text.has_value()) << c.font << " " << c.bytes;
    EXPECT_EQ(morvath::clean_decoded_text(*text), c.text) << c.font << " " << c.bytes;
  }
}

}  // namespace
