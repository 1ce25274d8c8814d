/*
 * Checks the per-page content scan. Each test builds a small PDF in memory with PdfWriter, loads
 * it with load_for_test, and compares the PageScan from scan_page_content, PageScanner or
 * cid_font_is_mappable against hand-counted values. one_page and pages_pdf build the catalog, page
 * tree and pages. image and identity_font add image XObjects and Type0 fonts for the pages to
 * name. The cases cover shown codes, forms that draw themselves, image pixel totals, vector-drawn
 * text, font flags, deep form chains on a small stack, decode caps, a decode budget shared across
 * the document, and shared resources.
 */
#include "document/page_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fonts/cid_font_mappable.h"
#include "reader/load_for_test.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"
#include "support/stack_runner.h"

namespace {

using morvath::PageScan;
using morvath::reader::QpdfDocument;
using morvath::reader::Source;
using morvath::testing::load_for_test;
using morvath::testing::PdfWriter;

// 2^27 = 134,217,728 bytes, so no content here reaches the cap unless a test passes a smaller one.
constexpr std::uint64_t cap = std::uint64_t{1} << 27;

// Indirect reference with generation zero, e.g. ref(3) is "3 0 R".
std::string ref(int n) { return std::to_string(n) + " 0 R"; }

// Catalog, a page tree with `tree_entries` and one page with `page_entries`.
std::string one_page(PdfWriter& w, const std::string& page_entries, const std::string& tree_entries = "") {
  // The catalog and tree are reserved first so the page can name its Parent before the tree's
  // dictionary is written; set fills both in afterwards.
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]" + page_entries + ">>");
  w.set(tree, "<</Type/Pages/Count 1/Kids[" + ref(page) + "]" + tree_entries + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// Loads the PDF and scans page index 0 under the large cap.
PageScan scan(const std::string& pdf) {
  QpdfDocument doc = load_for_test(pdf);
  return morvath::scan_page_content(doc, 0, cap);
}

// Width and height are raw PDF tokens, so a case can pass a real or a name. The image data is
// empty: only the dictionary's numbers are read.
std::string image(PdfWriter& w, const std::string& width, const std::string& height) {
  return ref(w.add_stream("/Type/XObject/Subtype/Image/Width " + width + "/Height " + height +
                              "/ColorSpace/DeviceGray/BitsPerComponent 8",
                          ""));
}

TEST(PageScan, EmptyPageIsAllZeros) {
  PdfWriter w;
  // A page with neither Contents nor Resources gives a default-constructed PageScan.
  EXPECT_EQ(scan(one_page(w, "")), PageScan{});
  QpdfDocument doc = load_for_test(one_page(w, ""));
  // Index 5 is past the only page and also gives the all-zero scan.
  EXPECT_EQ(morvath::scan_page_content(doc, 5, cap), PageScan{});
}

TEST(PageScan, ShownStringCodes) {
  PdfWriter w;
  const int content = w.add_stream("", "BT (Hello) Tj ET");
  const PageScan s = scan(one_page(w, "/Contents " + ref(content)));
  EXPECT_EQ(s.text_ops, 1u);
  // "Hello" has five bytes but 'l' repeats, so four distinct codes; no Tf selects a font, so
  // has_text_font stays false.
  EXPECT_EQ(s.distinct_codes, 4u);
  EXPECT_EQ(s.alnum_codes, 4u);
  EXPECT_FALSE(s.has_text_font);
  // Letters and digits of ASCII only count as such, at either end of their ranges.
  PdfWriter mixed;
  const int codes = mixed.add_stream("", "BT (Az09Za/:@[`{\x80\xff\xc3\xa9) Tj ET");
  const PageScan m = scan(one_page(mixed, "/Contents " + ref(codes)));
  // Sixteen bytes, all different. Only A, z, 0, 9, Z and a are letters or digits; /, :, @, [, `
  // and { sit just outside those ranges, and the high bytes count as distinct but not
  // alphanumeric.
  EXPECT_EQ(m.distinct_codes, 16u);
  EXPECT_EQ(m.alnum_codes, 6u);
}

TEST(PageScan, FormsScannedOncePerPageAndFontsResolveThroughTheForm) {
  PdfWriter w;
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  // Reserved before its dictionary is written so the form's own XObject resources can refer to it;
  // the stream is then written by hand with an explicit Length.
  const int form = w.reserve();
  // The form draws itself too; it must be walked once.
  const std::string data = "BT /G1 9 Tf (xyz) Tj ET /Self Do";
  w.set(form, "<</Type/XObject/Subtype/Form/BBox[0 0 10 10]/Resources<</Font<</G1 " + ref(font) +
                  ">>/XObject<</Self " + ref(form) + ">>>>/Length " + std::to_string(data.size()) + ">>stream\n" +
                  data + "\nendstream");
  const int content = w.add_stream("", "/A Do /B Do");
  const PageScan s = scan(one_page(
      w, "/Contents " + ref(content) + "/Resources<</XObject<</A " + ref(form) + "/B " + ref(form) + ">>>>"));
  // The page draws the form twice and the form draws itself, yet only one Tj and one Tf are
  // counted, so a form reached again on the same page is not rescanned.
  EXPECT_EQ(s.text_ops, 1u);
  EXPECT_EQ(s.font_ops, 1u);
  EXPECT_EQ(s.distinct_codes, 3u);
  // G1 is looked up in the form's own Resources, not the page's, and resolves to the Type1 font.
  EXPECT_TRUE(s.has_text_font);
}

TEST(PageScan, ImageSizes) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> images;
    std::uint64_t pixels;
    bool large;
  };
  // 1000×600 = 600,000 sets the large flag, but two images totalling 800,000 do not; five at
  // 400,000 each reach 2,000,000 and do. A non-integer width or a name for a height still counts
  // the image but adds zero pixels. For the last case, 2^32 × 2^32 = 2^64, which is 0 modulo 2^64.
  const std::vector<Case> cases = {
      {"one large", {{"1000", "600"}}, 600'000, true},
      {"two medium", {{"800", "500"}, {"500", "800"}}, 800'000, false},
      {"five medium add up", {{"800", "500"}, {"800", "500"}, {"800", "500"}, {"800", "500"}, {"800", "500"}},
       2'000'000, true},
      {"real width adds nothing", {{"1000.0", "600"}}, 0, false},
      {"no height adds nothing", {{"1000", "/None"}}, 0, false},
      // Wraps in unsigned arithmetic instead of overflowing.
      {"hostile product", {{"4294967296", "4294967296"}}, 0, false},
  };
  for (const Case& c : cases) {
    PdfWriter w;
    std::string xobjects;
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      xobjects += "/I" + std::to_string(i) + " " + image(w, c.images[i].first, c.images[i].second);
    }
    // The page has no Contents, so the images are never drawn: they are counted from the resource
    // dictionary alone.
    const PageScan s = scan(one_page(w, "/Resources<</XObject<<" + xobjects + ">>>>"));
    EXPECT_TRUE(s.has_images) << c.name;
    EXPECT_EQ(s.image_count, c.images.size()) << c.name;
    EXPECT_EQ(s.total_image_pixels, c.pixels) << c.name;
    EXPECT_EQ(s.has_large_image, c.large) << c.name;
  }
}

TEST(PageScan, InheritedImageCountsWithoutPixels) {
  PdfWriter w;
  const int resources = w.add("<</XObject<</I " + image(w, "1000", "1000") + ">>>>");
  // The resources sit on the page tree node and reach the page only by inheritance.
  const PageScan s = scan(one_page(w, "", "/Resources " + ref(resources)));
  EXPECT_EQ(s.image_count, 1u);
  EXPECT_TRUE(s.has_images);
  // An inherited image is counted but contributes no pixels, so it cannot set the large flag
  // either.
  EXPECT_EQ(s.total_image_pixels, 0u);
  EXPECT_FALSE(s.has_large_image);
}

TEST(PageScan, VectorDrawnText) {
  struct Case {
    int paths;
    int texts;
    bool vector;
  };
  // Each "0 0 m" is one path operator and each "(ab) Tj" one text operator. With no text, 1000
  // paths are enough and 999 are not; with five text operators, 1000 paths are not enough but 1500
  // are.
  for (const Case& c : {Case{1500, 5, true}, Case{1000, 5, false}, Case{1000, 0, true}, Case{999, 0, false}}) {
    std::string content = "BT ";
    for (int i = 0; i < c.texts; ++i) content += "(ab) Tj ";
    content += "ET ";
    for (int i = 0; i < c.paths; ++i) content += "0 0 m ";
    PdfWriter w;
    const int stream = w.add_stream("", content);
    const PageScan s = scan(one_page(w, "/Contents " + ref(stream)));
    EXPECT_EQ(s.vector_drawn_text, c.vector) << c.paths << " paths, " << c.texts << " texts";
  }
}

// A page showing text in the fonts given as Font entries.
std::string fonts_page(PdfWriter& w, const std::vector<std::string>& fonts) {
  std::string content = "BT ";
  std::string entries;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const std::string name = "F" + std::to_string(i);
    // Each font gets the name F0, F1, … and is selected by its own Tf before showing "Hello", so
    // every listed font is in use.
    content += "/" + name + " 10 Tf (Hello) Tj ";
    entries += "/" + name + " " + fonts[i];
  }
  const int stream = w.add_stream("", content + "ET");
  return one_page(w, "/Contents " + ref(stream) + "/Resources<</Font<<" + entries + ">>>>");
}

// A Type0 font with Identity-H encoding and a single CIDFontType2 descendant. The W array sets
// widths by CID range, e.g. "3 40 500" gives CIDs 3 to 40 width 500. extra is appended to the
// descendant's dictionary.
std::string identity_font(PdfWriter& w, const std::string& w_array, const std::string& extra = "") {
  const int descendant = w.add("<</Type/Font/Subtype/CIDFontType2/BaseFont/X/W[" + w_array + "]" + extra + ">>");
  return ref(w.add("<</Type/Font/Subtype/Type0/BaseFont/X/Encoding/Identity-H/DescendantFonts[" + ref(descendant) +
                   "]>>"));
}

TEST(PageScan, FontFlags) {
  enum Font { Type1, CidLow, CidHigh, Type3, Type3ToUnicode, Direct };
  auto make = [](PdfWriter& w, Font f) -> std::string {
    switch (f) {
      case Type1:
        return ref(w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>"));
      case CidLow:
        return identity_font(w, "3 40 500");
      case CidHigh:
        return identity_font(w, "30 120 500");
      case Type3:
        return ref(w.add("<</Type/Font/Subtype/Type3/FontMatrix[1 0 0 1 0 0]>>"));
      case Type3ToUnicode:
        return ref(w.add("<</Type/Font/Subtype/Type3/ToUnicode " + ref(w.add_stream("", "")) + ">>"));
      case Direct:
        // A dictionary written inline in the Font resource rather than as an indirect reference.
        return "<</Type/Font/Subtype/Type3>>";
    }
    // Keeps every control path returning a value after the switch.
    return "";
  };
  struct Case {
    const char* name;
    std::vector<Font> fonts;
    bool unmapped_cid;
    bool unmapped_type3;
    bool text_font;
  };
  // CIDs 3 to 40 with no program mark the page, but a Type1 font on the same page clears the mark.
  // CIDs 30 to 120 count as mappable. Type3 fonts without ToUnicode set their own flag only while
  // no Type3 font has one. The inline font sets no flag at all.
  const std::vector<Case> cases = {
      {"unmappable CID font", {CidLow}, true, false, false},
      {"a Type1 font beside it clears it", {CidLow, Type1}, false, false, true},
      {"CIDs that look like Unicode", {CidHigh}, false, false, true},
      {"bare Type3 only", {Type3, Type3}, false, true, false},
      {"one Type3 with ToUnicode", {Type3, Type3ToUnicode}, false, false, true},
      {"direct font never examined", {Direct}, false, false, false},
  };
  for (const Case& c : cases) {
    PdfWriter w;
    std::vector<std::string> fonts;
    for (Font f : c.fonts) fonts.push_back(make(w, f));
    const PageScan s = scan(fonts_page(w, fonts));
    EXPECT_EQ(s.unmapped_cid_font, c.unmapped_cid) << c.name;
    EXPECT_EQ(s.unmapped_type3_font, c.unmapped_type3) << c.name;
    EXPECT_EQ(s.has_text_font, c.text_font) << c.name;
  }
}

TEST(PageScan, TfNamesResolvingToNothingLeaveFlagsFalse) {
  PdfWriter w;
  const int stream = w.add_stream("", "BT /Missing 10 Tf (Hello) Tj ET");
  const PageScan s = scan(one_page(w, "/Contents " + ref(stream)));
  // The Tf is still counted even though no resource carries that name.
  EXPECT_EQ(s.font_ops, 1u);
  // A name that resolves to no font sets none of the three flags.
  EXPECT_FALSE(s.unmapped_cid_font || s.unmapped_type3_font || s.has_text_font);
}

// 100,000 forms each drawing the next: a walk by recursion overflowed the stack.
TEST(PageScan, ChainedFormsOnASmallStack) {
  constexpr int n = 100'000;
  const std::string pdf = morvath::testing::chained_forms_pdf(n);
  QpdfDocument doc = load_for_test(pdf);
  PageScan s;
  // The whole scan must finish inside small_stack; run_with_stack reports whether it did.
  ASSERT_TRUE(morvath::testing::run_with_stack(morvath::testing::small_stack,
                                               [&] { s = morvath::scan_page_content(doc, 0, cap); }));
  // Each of the n forms shows one string, and all n are counted.
  EXPECT_EQ(s.text_ops, static_cast<std::uint32_t>(n));
  EXPECT_EQ(s.image_count, 0u);
  EXPECT_TRUE(s.has_text_font);
}

TEST(PageScan, DecodedContentIsCapped) {
  PdfWriter w;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "(ab) Tj ";
  // The decoded text is 1000 × 8 = 8,000 bytes: far under cap but far over the 64 bytes used
  // below.
  const int content = w.add_stream("/Filter/FlateDecode", morvath::testing::deflate(text));
  QpdfDocument doc = load_for_test(one_page(w, "/Contents " + ref(content)));
  EXPECT_EQ(morvath::scan_page_content(doc, 0, cap).text_ops, 1000u);
  // Past the cap the stored (compressed) bytes stand in, at most the cap of them.
  EXPECT_LT(morvath::scan_page_content(doc, 0, 64).text_ops, 1000u);
}

// Catalog and a page tree of pages with the given entries; the tree node
// has `tree_entries`.
std::string pages_pdf(PdfWriter& w, const std::vector<std::string>& page_entries, const std::string& tree_entries = "") {
  const int catalog = w.reserve();
  const int tree = w.reserve();
  std::string kids;
  for (const std::string& entries : page_entries)
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]" + entries + ">>")) + " ";
  // Count matches the number of kids written.
  w.set(tree, "<</Type/Pages/Count " + std::to_string(page_entries.size()) + "/Kids[" + kids + "]" + tree_entries + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// The scans of one document share one budget of fresh decodes, sixteen
// pages' worth: pages of content of their own run it down, pages sharing
// one stream are charged for it once.
TEST(PageScan, ScansShareTheDocumentsDecodeBudget) {
  constexpr std::uint64_t page_cap = 1000;
  constexpr std::size_t pages = 40;
  // The string comes last, so a stream cut short loses it.
  const std::string data = std::string(880, ' ') + "BT (ab) Tj ET";
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "one shared stream" : "a stream per page");
    PdfWriter w;
    const int common = w.add_stream("", data);
    std::vector<std::string> entries;
    for (std::size_t p = 0; p < pages; ++p)
      entries.push_back("/Contents " + ref(shared ? common : w.add_stream("", data)));
    QpdfDocument doc = load_for_test(pages_pdf(w, entries));
    morvath::PageScanner scanner(doc, page_cap);
    // Whole streams the shared budget pays for. If document_pages_of_content is sixteen, as
    // described above, that is 16 × 1000 / 893 = 17, so pages 1 to 17 find the string. Later pages
    // with their own stream get a cut-short decode and lose the string. When all pages share one
    // stream, it is charged once and every page finds it.
    const std::size_t full = morvath::PageScanner::document_pages_of_content * page_cap / data.size();
    for (std::size_t p = 0; p < pages; ++p)
      EXPECT_EQ(scanner.scan(p).text_ops, shared || p < full ? 1u : 0u) << "page " << p + 1;
  }
}

// Pages sharing resources, reached directly, by reference or inherited,
// scan as each would alone, in any order.
TEST(PageScan, SharedResourcesScanAsAlone) {
  PdfWriter w;
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int form = w.add_stream("/Type/XObject/Subtype/Form/BBox[0 0 10 10]/Resources<</Font<</G1 " + ref(font) + ">>>>",
                                "BT /G1 9 Tf (xyz) Tj ET");
  const std::string picture = image(w, "1000", "1000");
  const int xobjects = w.add("<</A " + ref(form) + "/I " + picture + ">>");
  const int shared = w.add("<</Font<</F1 " + ref(font) + ">>/XObject " + ref(xobjects) + ">>");
  const int other = w.add("<</XObject<</A " + ref(form) + ">>>>");
  const int content = w.add_stream("", "BT /F1 9 Tf (Hello) Tj ET /A Do /I Do");
  const std::string contents = "/Contents " + ref(content);
  // Pages 1 and 2 name the shared dictionary directly, page 3 lists the form inline, and page 4
  // inherits the shared dictionary from the tree node. Page 5 uses a second dictionary naming the
  // same form, and page 6 reaches the shared XObject dictionary inline.
  const std::string pdf = pages_pdf(
      w,
      {contents + "/Resources " + ref(shared), contents + "/Resources " + ref(shared),
       contents + "/Resources<</XObject<</A " + ref(form) + ">>>>", contents, contents + "/Resources " + ref(other),
       contents + "/Resources<</XObject " + ref(xobjects) + ">>"},
      "/Resources " + ref(shared));
  QpdfDocument doc = load_for_test(pdf);
  std::vector<PageScan> alone;
  // Reference results: each page scanned by a separate call, with nothing carried between pages.
  for (std::size_t p = 0; p < doc.page_count(); ++p) alone.push_back(morvath::scan_page_content(doc, p, cap));
  // Hello plus the form's "xyz" make two text operators, and the 1000×1000 image is large.
  EXPECT_EQ(alone[0].text_ops, 2u);
  EXPECT_EQ(alone[0].image_count, 1u);
  EXPECT_TRUE(alone[0].has_large_image);
  for (const std::vector<std::size_t>& order : {std::vector<std::size_t>{0, 1, 2, 3, 4, 5},
                                                 std::vector<std::size_t>{5, 4, 3, 2, 1, 0}}) {
    // A fresh scanner for each order, so the forward pass cannot warm the reverse one. Each page
    // must match its solo scan whatever the scanner saw before it.
    morvath::PageScanner scanner(doc, cap);
    for (std::size_t p : order) EXPECT_EQ(scanner.scan(p), alone[p]) << "page " << p + 1;
  }
}

// A TrueType program mapping A to Z through a Windows Unicode cmap.
kolvex::Bytes unicode_program() {
  // Platform 3, encoding 1 is the Windows Unicode cmap. The 0xFFFF segment is the terminator that
  // format 4 requires after the A to Z segment.
  return test_support::make_font_with_cmap(
      {{3, 1, test_support::cmap_format4({{0x41, 0x5A, 1, {}}, {0xFFFF, 0xFFFF, 1, {}}})}});
}

TEST(CidFontMappable, DictionaryCases) {
  struct Case {
    const char* name;
    std::string w_array;
    bool program;  // a FontFile2 with a Windows Unicode cmap
    bool via_file3;
    bool mappable;
  };
  // Without a program, the CID range decides: a single CID 65 makes the font mappable and 64 does
  // not, while 30 to 120 spans 65 and 3 to 40 ends below it. A Unicode cmap in the embedded
  // program makes even the low range mappable, whether it is stored as FontFile2 or FontFile3.
  const std::vector<Case> cases = {
      {"low CIDs, no program", "3 40 500", false, false, false},
      {"CIDs 30 to 120", "30 120 500", false, false, true},
      {"single CID 65", "65[500]", false, false, true},
      {"single CID 64", "64[500]", false, false, false},
      {"low CIDs with a Unicode program", "3 40 500", true, false, true},
      {"the program as FontFile3", "3 40 500", true, true, true},
  };
  for (const Case& c : cases) {
    PdfWriter w;
    std::string extra;
    if (c.program) {
      const kolvex::Bytes program = unicode_program();
      const int file = w.add_stream("", std::string(program.begin(), program.end()));
      const int descriptor = w.add(std::string("<</Type/FontDescriptor/FontName/X/") +
                                   (c.via_file3 ? "FontFile3 " : "FontFile2 ") + ref(file) + ">>");
      extra = "/FontDescriptor " + ref(descriptor);
    }
    const std::string font = identity_font(w, c.w_array, extra);
    QpdfDocument doc = load_for_test(one_page(w, "/Resources<</Font<</F " + font + ">>>>"));
    // The Type0 dictionary itself is passed, not its descendant.
    const auto font_dict = doc.page(0).get("Resources").get("Font").get("F");
    EXPECT_EQ(morvath::cid_font_is_mappable(doc, font_dict, cap), c.mappable) << c.name;
  }
}

TEST(CidFontMappable, EmptyDescendantsAndUndecodableProgram) {
  PdfWriter w;
  // The descendant array is empty, so there is no CID font to examine.
  const int empty = w.add("<</Type/Font/Subtype/Type0/Encoding/Identity-H/DescendantFonts[]>>");
  const kolvex::Bytes program = unicode_program();
  // Stored bytes would parse, but the declared filter fails on them.
  const int file = w.add_stream("/Filter/FlateDecode", std::string(program.begin(), program.end()));
  const int descriptor = w.add("<</Type/FontDescriptor/FontFile2 " + ref(file) + ">>");
  const std::string broken = identity_font(w, "3 40 500", "/FontDescriptor " + ref(descriptor));
  QpdfDocument doc = load_for_test(one_page(w, "/Resources<</Font<</E " + ref(empty) + "/B " + broken + ">>>>"));
  const auto fonts = doc.page(0).get("Resources").get("Font");
  EXPECT_FALSE(morvath::cid_font_is_mappable(doc, fonts.get("E"), cap));
  // The failed decode makes the font unmappable; the stored bytes are not used in its place.
  EXPECT_FALSE(morvath::cid_font_is_mappable(doc, fonts.get("B"), cap));
}

}  // namespace
