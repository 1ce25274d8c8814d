/*
 * Builds whole PDF files as strings for reader tests, most of them shaped to make one cost large:
 * many operators, unclosed marked content, a stream listed many times, a big form drawn often, or
 * one object shared by many fields or links. ContentPdf reserves the catalog and page tree numbers
 * first, adds two fonts, and lets callers add forms, images and streams. Its finish writes the one
 * page before filling in the tree and catalog. The free functions either go through content_pdf or
 * drive a PdfWriter in the same order: reserve catalog and tree, add objects, set tree and catalog
 * last.
 */
#include "support/content_pdf.h"

#include <cstdio>

namespace morvath::testing {

// An indirect reference with generation 0; ref(7) gives 7 0 R.
std::string ref(int number) { return std::to_string(number) + " 0 R"; }

// Catalog and tree are reserved so a page can name its Parent before the tree is written. The wide
// font has 95 widths, one for each code from 32 to 126, and the bare font has none.
ContentPdf::ContentPdf() {
  catalog_ = writer_.reserve();
  tree_ = writer_.reserve();
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += "500 ";
  wide_font_ =
      writer_.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/FirstChar 32/LastChar 126/Widths[" + widths + "]>>");
  bare_font_ = writer_.add("<</Type/Font/Subtype/Type1/BaseFont/Plainface>>");
}

std::string ContentPdf::fonts_entry(int wide, int bare) {
  return "/Font<</F1 " + ref(wide) + "/F2 " + ref(bare) + ">>";
}

// Length is the size of content as given, so a filtered form must arrive already compressed with
// its Filter in extra; Resources is written only when non-empty.
void ContentPdf::set_form(int number, const std::string& content, const std::string& resources,
                          const std::string& extra) {
  const std::string res = resources.empty() ? "" : "/Resources<<" + resources + ">>";
  writer_.set(number, "<</Type/XObject/Subtype/Form/BBox[0 0 1000 1000]" + res + extra + "/Length " +
                          std::to_string(content.size()) + ">>stream\n" + content + "\nendstream");
}

int ContentPdf::add_form(const std::string& content, const std::string& resources, const std::string& extra) {
  const int number = writer_.reserve();
  set_form(number, content, resources, extra);
  return number;
}

// A 1 by 1 gray image with 8 bits per component, whose single sample is one byte.
int ContentPdf::add_image() {
  return writer_.add_stream("/Type/XObject/Subtype/Image/Width 1/Height 1/ColorSpace/DeviceGray/BitsPerComponent 8",
                            std::string(1, '\x80'));
}

// When contents is empty, content is written as an unfiltered stream and referenced; otherwise
// contents becomes the /Contents value verbatim and content is ignored. The XObject dictionary
// appears only when xobjects is non-empty.
std::string ContentPdf::finish(const std::string& content, const std::string& xobjects, const std::string& contents) {
  const std::string contents_value = contents.empty() ? ref(writer_.add_stream("", content)) : contents;
  std::string resources = fonts_entry(wide_font_, bare_font_);
  if (!xobjects.empty()) resources += "/XObject<<" + xobjects + ">>";
  const int page = writer_.add("<</Type/Page/Parent " + ref(tree_) + "/MediaBox[0 0 612 792]/Contents " +
                               contents_value + "/Resources<<" + resources + ">>>>");
  writer_.set(tree_, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  writer_.set(catalog_, "<</Type/Catalog/Pages " + ref(tree_) + ">>");
  return writer_.finish(catalog_);
}

std::string content_pdf(const std::string& content) { return ContentPdf().finish(content); }

namespace {

// Reserves the final size up front; zero times gives an empty string.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

std::string many_operators_pdf(std::size_t n) { return content_pdf(repeat("n\n", n)); }

// After one shown string, each inline image has BI and ID but no EI.
std::string inline_images_without_end_pdf(std::size_t n) {
  return content_pdf("BT /F1 10 Tf (a) Tj ET " + repeat("BI /W 1 /H 1 ID xx\n", n));
}

// Opens n BDC sequences with mcids 1 to n and never closes them with EMC; 24 bytes per opening is
// only a reserve estimate.
std::string nested_marked_content_pdf(std::size_t n) {
  std::string content;
  content.reserve(n * 24);
  for (std::size_t i = 1; i <= n; ++i) content += "/P<</MCID " + std::to_string(i) + ">>BDC\n";
  return content_pdf(content + "BT /F1 10 Tf (a) Tj ET");
}

// The Tf names a font of name_bytes N characters that the page resources, holding only F1 and F2,
// do not define; n q saves and n Tj shows follow.
std::string long_font_name_pdf(std::size_t name_bytes, std::size_t n) {
  const std::string name(name_bytes, 'N');
  return content_pdf("BT /" + name + " 10 Tf " + repeat("q\n", n) + repeat("(a) Tj\n", n) + "ET");
}

// One stream of stream_bytes / 2 copies of "n " is listed times times in the /Contents array.
// finish gets that array, so its content argument is empty.
std::string repeated_stream_pdf(std::size_t stream_bytes, std::size_t times) {
  ContentPdf pdf;
  const int stream = pdf.add_stream(repeat("n ", stream_bytes / 2));
  std::string contents = "[";
  contents.reserve(times * 8);
  for (std::size_t i = 0; i < times; ++i) contents += ref(stream) + " ";
  return pdf.finish("", "", contents + "]");
}

// With one_string the form is one string of a's filling the room; otherwise spaces pad before a
// one-letter show. For form_bytes 100 the prefix is 24 bytes and the tail 7, so the string gets 69
// a's or the padding gets 68 spaces, both giving 100 bytes. A form_bytes below the fixed text
// clamps to zero, and the form is then longer than asked.
std::string big_form_drawn_pdf(std::size_t form_bytes, std::size_t draws, bool one_string) {
  ContentPdf pdf;
  const std::string shown = "BT /F1 10 Tf 72 700 Td (";
  const std::string tail = ") Tj ET";
  std::string content;
  if (one_string) {
    const std::size_t room = form_bytes > shown.size() + tail.size() ? form_bytes - shown.size() - tail.size() : 0;
    content = shown + std::string(room, 'a') + tail;
  } else {
    const std::string text = shown + "a" + tail;
    content = std::string(form_bytes > text.size() ? form_bytes - text.size() : 0, ' ') + text;
  }
  // The form is stored compressed, with its Filter passed as extra and the two fonts as resources,
  // and the page draws it draws times.
  const int form = pdf.add_form(deflate(content), ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font()),
                                "/Filter/FlateDecode");
  return pdf.finish(repeat("/X Do\n", draws), "/X " + ref(form));
}

namespace {

// `pages` pages whose /Contents is one Flate-compressed stream of `content`.
std::string shared_stream_pages_pdf(const std::string& content, std::size_t pages) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  // One compressed stream object, whose number every page's /Contents names.
  const int stream = w.add_stream("/Filter/FlateDecode", deflate(content));
  std::string kids;
  kids.reserve(pages * 10);
  for (std::size_t i = 0; i < pages; ++i) {
    const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                           "/Resources<</Font<</F1 " + ref(font) + ">>>>>>");
    kids += ref(page) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

}  // namespace

// Spaces pad the text to stream_bytes before compression; a smaller stream_bytes leaves just the
// text.
std::string big_stream_every_page_pdf(std::size_t stream_bytes, std::size_t pages) {
  const std::string text = "BT /F1 10 Tf 72 700 Td (a) Tj ET";
  return shared_stream_pages_pdf(
      std::string(stream_bytes > text.size() ? stream_bytes - text.size() : 0, ' ') + text, pages);
}

// Each string in the TJ array is followed by a -9999 adjustment.
std::string cut_tj_every_page_pdf(std::size_t strings, std::size_t pages) {
  return shared_stream_pages_pdf("BT /F1 10 Tf 72 700 Td [" + repeat("(a)-9999", strings) + "] TJ ET", pages);
}

// A one-byte code space maps code 41 to unicode_hex. 0x41 is 65, the font's only code with a
// width, and the shown string repeats A n times.
std::string one_long_string_pdf(std::size_t n, const std::string& unicode_hex) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n/CMapName /Test def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n1 beginbfchar <41> <" +
      unicode_hex + "> endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int font = w.add("<</Type/Font/Subtype/TrueType/BaseFont/Testface/FirstChar 65/LastChar 65/Widths[500]"
                         "/ToUnicode " + ref(w.add_stream("", cmap)) + ">>");
  const int stream =
      w.add_stream("/Filter/FlateDecode", deflate("BT /A 10 Tf 72 700 Td (" + std::string(n, 'A') + ") Tj ET"));
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</A " + ref(font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// The form shows lines sentences, with y stepping down 7 units and restarting every 100 lines. The
// page stream draws it draws times, each inside q and Q with its own translation, and every page
// shares both the stream and the form.
std::string form_on_every_page_pdf(std::size_t lines, std::size_t draws, std::size_t pages) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string form = "BT /F1 10 Tf\n";
  for (std::size_t i = 0; i < lines; ++i)
    form += "1 0 0 1 72 " + std::to_string(760 - 7 * static_cast<int>(i % 100)) + " Tm (Sentence " +
            std::to_string(i) + " of a form that every page draws again and again, word after word.) Tj\n";
  form += "ET";
  const int form_id = w.add_stream("/Type/XObject/Subtype/Form/BBox[0 0 1000 1000]/Resources<</Font<</F1 " + ref(font) +
                                       ">>>>/Filter/FlateDecode",
                                   deflate(form));
  std::string content;
  for (std::size_t i = 0; i < draws; ++i)
    content += "q 1 0 0 1 " + std::to_string(i % 50) + " -" + std::to_string(i % 30) + " cm /X Do Q\n";
  const int stream = w.add_stream("/Filter/FlateDecode", deflate(content));
  std::string kids;
  for (std::size_t i = 0; i < pages; ++i) {
    const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                           "/Resources<</Font<</F1 " + ref(font) + ">>/XObject<</X " + ref(form_id) + ">>>>>>");
    kids += ref(page) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// Codes 1 to 28 map through the ToUnicode bfchar list to the table below. two_byte selects a Type0
// Identity-H font whose codes are four hex digits; otherwise a TrueType font with one-byte codes
// and 28 widths is used.
std::string arabic_words_pdf(std::size_t pages, std::size_t words, bool two_byte) {
  constexpr int letters = 28;
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const auto code = [&](int letter) {
    static const char digits[] = "0123456789ABCDEF";
    // Letter 10 gives 0A, or 000A when two_byte is set.
    std::string hex = two_byte ? "00" : "";
    hex += digits[letter >> 4];
    hex += digits[letter & 15];
    return hex;
  };
  // Alef, then beh to yeh without the teh marbuta, tatweel and the letters
  // after ghain that Arabic does not use.
  static const int unicode[letters] = {0x627, 0x628, 0x62A, 0x62B, 0x62C, 0x62D, 0x62E, 0x62F, 0x630, 0x631,
                                       0x632, 0x633, 0x634, 0x635, 0x636, 0x637, 0x638, 0x639, 0x63A, 0x641,
                                       0x642, 0x643, 0x644, 0x645, 0x646, 0x647, 0x648, 0x64A};
  std::string chars;
  for (int i = 0; i < letters; ++i) {
    char target[8];
    // Four upper-case hex digits; target has room for them and the NUL.
    std::snprintf(target, sizeof target, "%04X", unicode[i]);
    chars += "<" + code(i + 1) + "> <" + target + "> ";
  }
  const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                           "/CMapName /Test def /CMapType 2 def\n1 begincodespacerange <" +
                           std::string(two_byte ? "0000> <FFFF" : "00> <FF") + "> endcodespacerange\n" +
                           std::to_string(letters) + " beginbfchar " + chars +
                           "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
  const int to_unicode = w.add_stream("", cmap);
  int font = 0;
  if (two_byte) {
    const int descendant = w.add(
        "<</Type/Font/Subtype/CIDFontType2/BaseFont/ABCDEF+Naskhface/CIDSystemInfo<</Registry(Adobe)"
        "/Ordering(Identity)/Supplement 0>>/DW 500/CIDToGIDMap/Identity>>");
    font = w.add("<</Type/Font/Subtype/Type0/BaseFont/ABCDEF+Naskhface/Encoding/Identity-H/DescendantFonts[" +
                 ref(descendant) + "]/ToUnicode " + ref(to_unicode) + ">>");
  } else {
    font = w.add("<</Type/Font/Subtype/TrueType/BaseFont/ABCDEF+Naskhface/FirstChar 1/LastChar " +
                 std::to_string(letters) + "/Widths[" + repeat("500 ", letters) + "]/ToUnicode " + ref(to_unicode) +
                 ">>");
  }
  std::uint32_t seed = 1;
  // A linear congruential generator with a fixed seed, so the same arguments always produce the
  // same file; each result runs from 0 to below minus 1.
  const auto next = [&](std::uint32_t below) {
    seed = seed * 1103515245U + 12345U;
    return static_cast<int>((seed >> 16) % below);
  };
  std::string kids;
  for (std::size_t p = 0; p < pages; ++p) {
    std::string content = "BT /A 10 Tf\n";
    for (std::size_t i = 0; i < words; ++i) {
      // Ten words a line, set from the right.
      content += "1 0 0 1 " + std::to_string(540 - 50 * static_cast<int>(i % 10)) + " " +
                 std::to_string(740 - 12 * static_cast<int>(i / 10 % 55)) + " Tm <";
      // Words are 3 to 7 letters long, each letter code drawn from 1 to 28.
      for (int n = 3 + next(5); n > 0; --n) content += code(1 + next(letters));
      content += "> Tj\n";
    }
    content += "ET";
    // Each page gets its own compressed stream, unlike the shared-stream builders above.
    const int stream = w.add_stream("/Filter/FlateDecode", deflate(content));
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                      "/Resources<</Font<</A " + ref(font) + ">>>>>>")) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

std::string shared_value_fields_pdf(std::size_t fields, std::size_t value_bytes) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  // The page is reserved so each field's /P can name it before the page body exists.
  const int page = w.reserve();
  // The sentence is repeated value_bytes / 45 + 1 times and then resized to value_bytes; the one
  // string object becomes every field's /V.
  std::string value = repeat("A value that every field of the form names. ", value_bytes / 45 + 1);
  value.resize(value_bytes);
  const int shared = w.add("(" + value + ")");
  std::string refs;
  for (std::size_t i = 0; i < fields; ++i) {
    // Nine fields per row, 60 units apart, with rows 12 units apart that wrap after 60; each rect
    // is 50 by 10.
    const int x = 40 + 60 * static_cast<int>(i % 9);
    const int y = 760 - 12 * static_cast<int>(i / 9 % 60);
    refs += ref(w.add("<</T(field" + std::to_string(i) + ")/FT/Tx/V " + ref(shared) + "/Rect[" + std::to_string(x) +
                      " " + std::to_string(y) + " " + std::to_string(x + 50) + " " + std::to_string(y + 10) +
                      "]/P " + ref(page) + ">>")) + " ";
  }
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int content = w.add_stream("", "BT /F1 12 Tf 72 780 Td (A form filled in.) Tj ET");
  w.set(page, "<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                  "/Resources<</Font<</F1 " + ref(font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  // Fields appear only in the AcroForm Fields array; the page has no /Annots.
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + "/AcroForm<</Fields[" + refs + "]>>>>");
  return w.finish(catalog);
}

// All pages share the stream q /X Do Q, but /X resolves through each page's own resources. Pages 1
// and 2 get the dense form, and every later page gets a small form of its own.
std::string one_stream_own_forms_pdf(std::size_t pages, std::size_t dense_strings) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const std::string form_dict = "/Type/XObject/Subtype/Form/BBox[0 0 612 792]/Resources<</Font<</F1 " + ref(font) + ">>>>";
  std::string dense = "BT /F1 10 Tf\n";
  for (std::size_t i = 0; i < dense_strings; ++i)
    dense += "1 0 0 1 " + std::to_string(72 + 40 * static_cast<int>(i % 12)) + " " +
             std::to_string(760 - 10 * static_cast<int>(i / 12 % 70)) + " Tm (w" + std::to_string(i % 1000) + ") Tj\n";
  dense += "ET";
  const int dense_form = w.add_stream(form_dict, dense);
  const int stream = w.add_stream("", "q /X Do Q");
  std::string kids;
  for (std::size_t p = 1; p <= pages; ++p) {
    const int form = p <= 2 ? dense_form
                            : w.add_stream(form_dict, "BT /F1 12 Tf 72 700 Td (Small form of page " +
                                                          std::to_string(p) + ") Tj ET");
    kids += ref(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                      "/Resources<</XObject<</X " + ref(form) + ">>>>>>")) +
            " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// One URI action object, whose URI has uri_bytes u's after the host, is named by every link. The
// links are direct dictionaries in /Annots, each rect 1 unit tall, with y cycling from 20 through
// 719.
std::string shared_uri_links_pdf(std::size_t links, std::size_t uri_bytes) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int action = w.add("<</S/URI/URI(https://example.org/" + std::string(uri_bytes, 'u') + ")>>");
  const int stream = w.add_stream("", "BT /F1 12 Tf 72 700 Td (A page of links) Tj ET");
  std::string annots;
  for (std::size_t i = 0; i < links; ++i) {
    const int y = 20 + static_cast<int>(i % 700);
    annots += "<</Subtype/Link/Rect[72 " + std::to_string(y) + " 300 " + std::to_string(y + 1) + "]/A " +
              ref(action) + ">>";
  }
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</F1 " + ref(font) + ">>>>/Annots[" + annots + "]>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

// The compressed stream's reference goes in as /Contents, so finish's content argument stays
// empty.
std::string cut_tj_array_pdf(std::size_t strings) {
  ContentPdf pdf;
  const std::string content = "BT /F1 10 Tf 72 700 Td [" + repeat("(a)-9999", strings) + "] TJ ET";
  return pdf.finish("", "", ref(pdf.add_stream_with("/Filter/FlateDecode", deflate(content))));
}

}  // namespace morvath::testing
