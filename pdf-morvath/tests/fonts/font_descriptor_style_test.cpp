#include "fonts/font_descriptor_style.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "fonts/type0_font_info.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"

namespace morvath {
namespace {

using namespace test_support;

// Stands in for the name tests of the interpreter's style rules.
FontStyle name_style(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return {lower.find("italic") != std::string::npos, lower.find("bold") != std::string::npos};
}

std::string as_string(const kolvex::Bytes& b) { return std::string(b.begin(), b.end()); }

// Objects of a test document: the font is object 2, its program stream
// object 3; "%P" in any body stands for "3 0 R".
struct Doc {
  std::string font;
  std::string program_dict;
  std::string program;
  std::vector<std::string> extra = {};  // objects 4, 5, ... in order
};

std::string expand(std::string body) {
  for (std::size_t at; (at = body.find("%P")) != std::string::npos;) body.replace(at, 2, "3 0 R");
  return body;
}

std::string write(const Doc& d) {
  morvath::testing::PdfWriter w;
  const int catalog = w.reserve();
  w.add(expand(d.font));
  w.add_stream(d.program_dict, d.program);
  for (const auto& body : d.extra) w.add(expand(body));
  const int pages = w.add("<</Type/Pages/Kids[]/Count 0>>");
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(pages) + " 0 R>>");
  return w.finish(catalog);
}

FontStyle style_of(const Doc& d, FontProgramStyleCache& cache) {
  const auto document = morvath::testing::load_for_test(write(d));
  return font_descriptor_style(document, document.object({2, 0}), cache, name_style, 1 << 20);
}

std::string program(std::uint16_t fs_selection, double angle, std::size_t os2_length = 78) {
  return as_string(make_sfnt(0x00010000, {{"OS/2", os2_bytes(fs_selection, os2_length)}, {"post", post_table(0x00030000, angle)}}));
}

std::string descriptor_font(const std::string& entries) {
  return "<</Type/Font/Subtype/TrueType/FontDescriptor<</Type/FontDescriptor" + entries + ">>>>";
}

TEST(FontDescriptorStyle, DescriptorAndProgram) {
  const std::string upright = program(0, 0);
  struct Case {
    const char* name;
    Doc doc;
    FontStyle expected;
    bool cached;
  } cases[] = {
      {"ItalicAngle -12", {descriptor_font("/ItalicAngle -12.0"), "", upright}, {true, false}, false},
      {"ItalicAngle -4", {descriptor_font("/ItalicAngle -4"), "", upright}, {true, false}, false},
      {"ItalicAngle 4.5", {descriptor_font("/ItalicAngle 4.5/FontFile2 %P"), "", upright}, {true, false}, true},
      {"ItalicAngle -3.9", {descriptor_font("/ItalicAngle -3.9/FontFile2 %P"), "", upright}, {false, false}, true},
      {"Italic flag", {descriptor_font("/Flags 64/FontFile2 %P"), "", upright}, {true, false}, true},
      {"ForceBold and a program whose fsSelection is ITALIC",
       {descriptor_font("/Flags 262144/ItalicAngle 0/FontFile2 %P"), "", program(1, 0)}, {true, true}, true},
      {"Italic and ForceBold: the program is not read",
       {descriptor_font("/Flags 262208/FontFile2 %P"), "", program(0, 0)}, {true, true}, false},
      {"Flags as a real count for nothing",
       {descriptor_font("/Flags 262208.0/FontFile2 %P"), "", upright}, {false, false}, true},
      {"an OS/2 table of 63 bytes is not read",
       {descriptor_font("/FontFile2 %P"), "", program(0x21, 0, 63)}, {false, false}, true},
      {"an OS/2 table of 64 bytes is",
       {descriptor_font("/FontFile2 %P"), "", program(0x21, 0, 64)}, {true, true}, true},
      {"BOLD with a 'post' angle of -10", {descriptor_font("/FontFile2 %P"), "", program(0x20, -10)}, {true, true}, true},
      {"ITALIC without BOLD ignores the angle", {descriptor_font("/FontFile2 %P"), "", program(0x01, 0)}, {true, false}, true},
      {"a bare CFF whose name says bold italic",
       {descriptor_font("/FontFile3 %P"), "/Subtype/Type1C", as_string(bare_cff_names({"ABCDEF+Minion-BOLDitalic"}))},
       {true, true}, true},
      {"a bare CFF without names", {descriptor_font("/FontFile3 %P"), "/Subtype/Type1C", as_string(bare_cff_names({}))},
       {false, false}, true},
      {"a program neither reader accepts", {descriptor_font("/FontFile2 %P"), "", "%!PS-AdobeFont-1.0 Bold"},
       {false, false}, true},
      {"a filter that fails: the stored bytes",
       {descriptor_font("/FontFile2 %P"), "/Filter/FlateDecode", program(0x20, 0)}, {false, true}, true},
      {"FontFile2 that is not a stream",
       {descriptor_font("/FontFile2 4 0 R/FontFile3 %P"), "", program(0x20, 0), {"(not a stream)"}}, {false, false}, true},
      {"the first descendant's descriptor",
       {"<</Type/Font/Subtype/Type0/DescendantFonts[4 0 R]>>", "", program(0x20, 0),
        {"<</Type/Font/Subtype/CIDFontType2/FontDescriptor<</FontFile2 %P>>>>"}},
       {false, true}, true},
      {"a descriptor that is not a dictionary: the descendant's is not used",
       {"<</Type/Font/FontDescriptor 5 0 R/DescendantFonts[4 0 R]>>", "", program(0x20, 0),
        {"<</FontDescriptor<</FontFile2 %P>>>>", "(text)"}},
       {false, true}, true},
      {"no descriptor at all", {"<</Type/Font/Subtype/Type1/DescendantFonts[]>>", "", upright}, {false, false}, false},
  };
  for (const auto& c : cases) {
    FontProgramStyleCache cache;
    EXPECT_EQ(style_of(c.doc, cache), c.expected) << c.name;
    EXPECT_EQ(cache.size(), c.cached ? 1u : 0u) << c.name;
  }
}

TEST(FontDescriptorStyle, CacheByProgram) {
  const Doc doc{descriptor_font("/FontFile2 %P"), "", program(0x20, 0)};
  FontProgramStyleCache cache;
  EXPECT_EQ(style_of(doc, cache), (FontStyle{false, true}));
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.begin()->first, reader::object_key({3, 0}));
  // A second font of the same program finds the cached style, not the program's bits.
  cache.begin()->second = {true, false};
  EXPECT_EQ(style_of(doc, cache), (FontStyle{true, false}));
  EXPECT_EQ(cache.size(), 1u);
}

std::optional<DecoderKey> key_of(const Doc& d) {
  const auto document = morvath::testing::load_for_test(write(d));
  return type0_font_info(document.object({2, 0}));
}

TEST(Type0FontInfo, Keys) {
  const std::string identity = "<</Type/Font/Subtype/Type0/Encoding/Identity-H/DescendantFonts[4 0 R]>>";
  struct Case {
    const char* name;
    Doc doc;
    std::optional<DecoderKey> expected;
  } cases[] = {
      {"Identity-H with a FontFile2 program", {identity, "", "x", {"<</FontDescriptor<</FontFile2 %P>>>>"}}, 3},
      {"Identity-V with a FontFile3 program",
       {"<</Subtype/Type0/Encoding/Identity-V/DescendantFonts[4 0 R]>>", "", "x", {"<</FontDescriptor<</FontFile3 %P>>>>"}},
       3},
      // The collection's map, not the program's, reads a predefined CMap's CIDs.
      {"a predefined CMap: the descendant's number", {"<</Subtype/Type0/Encoding/UniGB-UCS2-H/DescendantFonts[4 0 R]>>",
                                                      "", "x", {"<</FontDescriptor<</FontFile2 %P>>>>"}},
       4},
      {"Identity-H through a reference", {"<</Subtype/Type0/Encoding 5 0 R/DescendantFonts[4 0 R]>>", "", "x",
                                          {"<</FontDescriptor<</FontFile2 %P>>>>", "/Identity-H"}},
       std::nullopt},
      {"a descriptor without program: the descendant's number", {identity, "", "x", {"<</FontDescriptor<<>>>>"}}, 4},
      {"the descendant given directly",
       {"<</Subtype/Type0/Encoding/Identity-H/DescendantFonts[<</FontDescriptor<<>>>>]>>", "", "x"}, std::nullopt},
      {"a descendant without descriptor", {identity, "", "x", {"<</Subtype/CIDFontType2>>"}}, std::nullopt},
      {"DescendantFonts by reference",
       {"<</Subtype/Type0/Encoding/Identity-H/DescendantFonts 5 0 R>>", "", "x",
        {"<</FontDescriptor<</FontFile2 %P>>>>", "[4 0 R]"}},
       3},
      {"no DescendantFonts", {"<</Subtype/Type0/Encoding/Identity-H>>", "", "x"}, std::nullopt},
      {"a TrueType font with FontFile2",
       {"<</Subtype/TrueType/Encoding/WinAnsiEncoding/FontDescriptor<</FontFile2 %P>>>>", "", "x"}, 3},
      {"a simple font's descriptor by reference", {"<</Subtype/Type1/FontDescriptor 4 0 R>>", "", "x",
                                                   {"<</FontFile3 %P>>"}},
       3},
      {"a simple font without program", {"<</Subtype/Type1/FontDescriptor<<>>>>", "", "x"}, std::nullopt},
      {"no descriptor", {"<</Subtype/Type1>>", "", "x"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(key_of(c.doc), c.expected) << c.name;
}

}  // namespace
}  // namespace morvath
