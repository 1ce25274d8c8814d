// The package preamble: encryption, required and optional parts, the body
// kinds, damaged archives; and the seeds of the ODF fuzzer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/parse_document.h"
#include "odf_test_util.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace converter;
using odf_test::content_xml;

// A manifest whose content.xml entry carries encryption data. The test expects this alone to end
// the parse as encrypted.
const std::string encrypted_manifest =
    "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
    "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"><manifest:algorithm "
    "manifest:algorithm-name=\"Blowfish CFB\"/></manifest:encryption-data></manifest:file-entry></manifest:manifest>";

// A manifest with only the root entry and no encryption data.
const std::string plain_manifest =
    "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
    "</manifest:manifest>";

// Adds the entries in the listed order and builds the zip. The package's mimetype stays at
// whatever `odf_test::Package` holds by default.
test_support::ZipBytes package_of(std::vector<std::pair<std::string, std::string>> entries) {
  odf_test::Package package;
  for (auto& [name, data] : entries) package.add(name, data);
  return package.build();
}

// Each case pairs a package with its expected outcome; an empty `error` means the parse must
// succeed.
TEST(OdfPackage, PreambleOutcomes) {
  const std::string text = content_xml("text", "<text:p>Hi</text:p>");
  // A flat-layout `office:document` root stored as content.xml. The test expects its body not to
  // be found, giving the "no office:body" error.
  const std::string flat = "<office:document" + std::string(odf_test::namespaces) +
                           "><office:body><office:text/></office:body></office:document>";
  // A drawing body: the test expects it to fail because it is neither text, spreadsheet nor
  // presentation.
  const std::string drawing = content_xml("drawing", "<draw:page/>");
  // The first two cases show that encryption is reported from the manifest whether content.xml is
  // absent or garbage. A manifest that cannot be read and a broken styles.xml are both passed
  // over.
  const struct {
    const char* what;
    test_support::ZipBytes bytes;
    std::optional<ConvertError> error;
  } cases[] = {
      {"encrypted, before content.xml is read", package_of({{"META-INF/manifest.xml", encrypted_manifest}}),
       ConvertError::encrypted()},
      {"encrypted", package_of({{"META-INF/manifest.xml", encrypted_manifest}, {"content.xml", "garbage"}}),
       ConvertError::encrypted()},
      {"plain manifest", package_of({{"META-INF/manifest.xml", plain_manifest}, {"content.xml", text}}), std::nullopt},
      {"unreadable manifest", package_of({{"META-INF/manifest.xml", "<oops"}, {"content.xml", text}}), std::nullopt},
      {"no manifest, broken styles", package_of({{"styles.xml", "<<<"}, {"content.xml", text}}), std::nullopt},
      {"no content", package_of({{"styles.xml", odf_test::styles_xml("")}}), ConvertError::missing_part("content.xml")},
      {"flat layout", package_of({{"content.xml", flat}}), malformed_error("content.xml", "no office:body")},
      {"drawing body", package_of({{"content.xml", drawing}}),
       malformed_error("content.xml", "no recognized office body (text, spreadsheet, or presentation)")},
  };
  // `ASSERT_FALSE` returns from the whole test, so the first failing case hides any later ones.
  for (const auto& c : cases) {
    auto doc = odf_test::parse(c.bytes);
    if (c.error) {
      ASSERT_FALSE(doc) << c.what;
      EXPECT_EQ(doc.error(), *c.error) << c.what;
    } else {
      // gtest evaluates the streamed message only on failure. `doc.error()` is therefore reached
      // only when the parse did fail.
      EXPECT_TRUE(doc) << c.what << ": " << doc.error().debug_string();
    }
  }
  // A truncated content.xml: only the error kind is checked here, because the exact message is
  // checked in the next test.
  auto broken = odf_test::parse(package_of({{"content.xml", "<office:document-content"}}));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind(), ConvertError::Kind::Malformed);
  // Bytes that are not a zip at all are expected to report `Malformed`, the same kind as damaged
  // XML.
  auto not_zip = parse_document(as_bytes("not a zip at all"), DocumentFormat::Odt);
  ASSERT_FALSE(not_zip);
  EXPECT_EQ(not_zip.error().kind(), ConvertError::Kind::Malformed);
}

// Syntax errors name content.xml and give a byte offset. The unclosed tag here starts at byte 0.
TEST(OdfPackage, SyntaxErrorsNameTheirPart) {
  const auto cut = package_of({{"content.xml", "<office:document-content"}});
  const auto broken = odf_test::parse(cut);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), malformed_error("content.xml", "unparseable xml: unclosed tag at byte 0"));
  // A damaged optional part is passed over, as before.
  const auto styles = odf_test::parse(package_of(
      {{"styles.xml", "<<<"}, {"content.xml", "<office:document-content><office:body></office:document-content"}}));
  // The broken styles.xml is not what gets reported. The error comes from content.xml at byte 38,
  // which is 25 bytes of "<office:document-content>" plus 13 of "<office:body>", where the
  // unclosed end tag begins.
  ASSERT_FALSE(styles);
  EXPECT_EQ(styles.error(), malformed_error("content.xml", "unparseable xml: unclosed end tag at byte 38"));
}

// The package declares a spreadsheet mimetype. Asking for it as Odt, Ods or Odp yields the same
// single `Table` each time, because the body element decides the result.
TEST(OdfPackage, TheBodyDecidesNotTheCode) {
  odf_test::Package sheet;
  sheet.mimetype = "application/vnd.oasis.opendocument.spreadsheet";
  sheet.add("content.xml", content_xml("spreadsheet", "<table:table><table:table-row><table:table-cell>"
                                                      "<text:p>v</text:p></table:table-cell></table:table-row>"
                                                      "</table:table>"));
  const auto bytes = sheet.build();
  for (DocumentFormat format : {DocumentFormat::Odt, DocumentFormat::Ods, DocumentFormat::Odp}) {
    auto doc = parse_document(bytes, format);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->blocks.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Table>(doc->blocks[0]));
  }
  // Text wins over a spreadsheet in the same body, whatever the order.
  auto both = odf_test::parse(package_of(
      {{"content.xml", content_xml("spreadsheet", "</office:spreadsheet><office:text><text:p>t</text:p></office:text>"
                                                  "<office:spreadsheet>")}}));
  // The body string closes a spreadsheet element and reopens one around an office:text. The test
  // expects only the text paragraph to come out.
  ASSERT_TRUE(both);
  EXPECT_EQ(both->blocks, std::vector<Block>{Paragraph{{Text{"t"}}}});
}

TEST(OdfPackage, StylesFromBothParts) {
  // A paragraph style known only to styles.xml counts only when that part is there.
  const std::string body = "<text:p text:style-name=\"Strong\">s</text:p>";
  // The third argument of `text_markdown` places `strong` in styles.xml.
  const std::string strong = odf_test::paragraph_style("Strong", "fo:font-weight=\"bold\"");
  // With styles.xml present, the named paragraph style applies, and its bold becomes "**s**".
  EXPECT_EQ(odf_test::text_markdown(body, "", strong), "**s**\n");
  // Without styles.xml, the style name resolves to nothing and the text stays plain.
  EXPECT_EQ(odf_test::text_markdown(body), "s\n");
  // The content part's automatic style of the same name wins.
  EXPECT_EQ(odf_test::text_markdown(body, odf_test::paragraph_style("Strong", "fo:font-style=\"italic\""), strong),
            "*s*\n");
}

// Every truncation and a sweep of flipped bytes end in a document or an
// error, never a crash.
TEST(OdfPackage, DamagedArchives) {
  // A package holding a heading, a note, a table and a styles.xml entry, so damage can land in any
  // of these parts.
  const auto good = odf_test::text_document(
      "<text:h text:outline-level=\"1\">T</text:h><text:p>a<text:note><text:note-body><text:p>n</text:p>"
      "</text:note-body></text:note></text:p><table:table><table:table-row><table:table-cell><text:p>c</text:p>"
      "</table:table-cell></table:table-row></table:table>",
      "", odf_test::paragraph_style("P", "fo:font-weight=\"bold\""));
  // Parses every prefix in steps of 7 bytes, starting with the empty one. The result is discarded,
  // so only a crash or a sanitizer report fails the test.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    auto prefix = test_support::ZipBytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    (void)odf_test::parse(prefix);
  }
  // Flips one byte in every three, each on a fresh copy of the package. XOR with 0x5A changes four
  // bits of that byte.
  for (std::size_t i = 0; i < good.size(); i += 3) {
    auto flipped = good;
    flipped[i] ^= 0x5A;
    (void)odf_test::parse(flipped);
  }
}

// Text-document notes become footnotes with ids numbered in document order: "odt0", then "odt1".
TEST(OdfPackage, NotesAreFootnotesSpeakerNotesAreNot) {
  auto text = odf_test::text_doc("<text:p>a<text:note><text:note-body><text:p>1</text:p></text:note-body></text:note>"
                                 "b<text:note><text:note-body><text:p>2</text:p></text:note-body></text:note></text:p>");
  ASSERT_EQ(text.footnotes.size(), 2u);
  EXPECT_EQ(text.footnotes[0].id, "odt0");
  EXPECT_EQ(text.footnotes[1].id, "odt1");
  // Presentation speaker notes do not become footnotes. The test expects them as a `Quote` block
  // holding their paragraphs.
  auto slides = odf_test::parse(package_of({{"content.xml",
                                             content_xml("presentation",
                                                         "<draw:page><presentation:notes><draw:frame><draw:text-box>"
                                                         "<text:p>spoken</text:p></draw:text-box></draw:frame>"
                                                         "</presentation:notes></draw:page>")}}));
  ASSERT_TRUE(slides);
  EXPECT_TRUE(slides->footnotes.empty());
  EXPECT_EQ(slides->blocks, std::vector<Block>{Quote{{Paragraph{{Text{"spoken"}}}}}});
}

// The fuzzer reads a package as it is, or else parts separated by a marker
// line that it packs itself: content.xml, styles.xml, Object 1/content.xml,
// META-INF/manifest.xml.
TEST(OdfPackage, FuzzSeeds) {
  using converter::testing::write_fuzz_seed;
  // Separates the four parts of the unpacked seeds, in the order the comment above lists them.
  const std::string marker = "\n--part--\n";
  // A full packaged text document. It covers a heading, a numbered list, a styled span, a repeated
  // space, a link and a note, plus list and outline styles.
  write_fuzz_seed("odf", "text.odt", odf_test::text_document(
      "<text:h text:outline-level=\"2\">T</text:h><text:list text:style-name=\"L\"><text:list-item><text:p>i</text:p>"
      "</text:list-item></text:list><text:p>a<text:span text:style-name=\"B\">b</text:span><text:s text:c=\"2\"/>"
      "<text:a xlink:href=\"#x\">l</text:a><text:note><text:note-body><text:p>n</text:p></text:note-body></text:note>"
      "</text:p>",
      "<text:list-style style:name=\"L\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\")\"/>"
      "</text:list-style>" + odf_test::text_style("B", "fo:font-weight=\"bold\""),
      "<text:outline-style><text:outline-level-style text:level=\"2\" text:display-levels=\"2\"/></text:outline-style>"));
  // Four marker-joined parts: a text body with an embedded object frame, a text box and a section
  // paragraph whose style has a parent; a styles part declaring that parent; a MathML object; and
  // the plain manifest.
  write_fuzz_seed("odf", "parts-text", content_xml("text",
      "<text:p>x<draw:frame><draw:object xlink:href=\"./Object 1\"/></draw:frame><draw:frame><draw:text-box>"
      "<text:p>box</text:p></draw:text-box></draw:frame></text:p><text:section><text:p text:style-name=\"Q\">q</text:p>"
      "</text:section>",
      odf_test::paragraph_style("Q", "fo:font-style=\"italic\"", "Quotations")) + marker +
      odf_test::styles_xml(odf_test::paragraph_style("Quotations", "")) + marker +
      "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mfrac><mi>a</mi><mn>2</mn></mfrac></math>" + marker +
      plain_manifest);
  // A spreadsheet body that exercises form checkboxes, header rows, row and column repeats, a time
  // value, a covered cell, a column span with a control, and an empty named sheet.
  write_fuzz_seed("odf", "parts-sheet", content_xml("spreadsheet",
      "<table:table table:name=\"A\"><office:forms><form:checkbox form:id=\"c\" form:state=\"checked\"/></office:forms>"
      "<table:table-header-rows><table:table-row><table:table-cell><text:p>h</text:p></table:table-cell>"
      "</table:table-row></table:table-header-rows><table:table-row table:number-rows-repeated=\"2\">"
      "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"time\" office:time-value=\"PT1H\"/>"
      "<table:covered-table-cell/><table:table-cell table:number-columns-spanned=\"2\"><draw:control "
      "draw:control=\"c\"/></table:table-cell></table:table-row><table:table-row table:number-rows-repeated=\"9\">"
      "<table:table-cell/></table:table-row></table:table><table:table table:name=\"B\"/>"));
  // A single slide with a title frame, a grouped shape holding text, an image with a title, and
  // speaker notes.
  write_fuzz_seed("odf", "parts-slides", content_xml("presentation",
      "<draw:page><draw:frame presentation:class=\"title\"><draw:text-box><text:p>T</text:p></draw:text-box>"
      "</draw:frame><draw:g><draw:rect><text:p>r</text:p></draw:rect></draw:g><draw:frame><draw:image "
      "xlink:href=\"Pictures/p.png\"/><svg:title>p</svg:title></draw:frame><presentation:notes><draw:frame>"
      "<draw:text-box><text:p>n</text:p></draw:text-box></draw:frame></presentation:notes></draw:page>"));
}

}  // namespace
