/*
 * Tests the PDF path through to_markdown_bytes with DocumentFormat::Pdf. This covers sniffing
 * non-PDF bytes into a "not a PDF" reason, the header window, and restoring bare structure-type
 * names. It also covers mapping engine errors and results into ConvertError and Markdown.
 * End-to-end cases load written, fixture, damaged, encrypted, deeply nested, image-only, form and
 * over-limit PDFs. The helpers rename page labels, build the exact expected errors, and read
 * fixture files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "conversion_limits.h"
#include "convert.h"
#include "front/pdf_front_door.h"
#include "front/pdf_sniff.h"
#include "support/convert_error_printer.h"
#include "front/pdf_structure_repair.h"
#include "support/content_pdf.h"
#include "support/page_kinds_pdf.h"
#include "support/pdf_writer.h"
#include "support/small_stack.h"

namespace {

using converter::as_bytes;
using converter::ConvertError;
using converter::DocumentFormat;
using converter::to_markdown_bytes;
using Bytes = std::vector<std::uint8_t>;

// The writer's pages show "Page N", which the Markdown drops as a page
// number; the same bytes with another word are text.
std::string leaves(std::string pdf) {
  // "(Page " and "(Leaf " are both six bytes, so stream lengths and xref byte offsets stay valid.
  // For example, "(Page 2) Tj" becomes "(Leaf 2) Tj". The search resumes at the replaced spot,
  // which no longer matches, so the loop ends.
  for (auto at = pdf.find("(Page "); at != std::string::npos; at = pdf.find("(Page ", at)) pdf.replace(at, 6, "(Leaf ");
  return pdf;
}

ConvertError ocr_required(const std::string& type, int pages) {
  return ConvertError::unsupported("PDF has no extractable text (" + type + ", " + std::to_string(pages) +
                                   " pages): OCR is required");
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/front/fixtures/pdf/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The front door's rejection: a Malformed error with no part and a "not a PDF: " prefix.
ConvertError not_pdf(const std::string& reason) {
  return converter::malformed_error_no_part("not a PDF: " + reason);
}

// Leading whitespace and a byte-order mark are skipped before the HTML check; an unfinished
// doctype falls to XML. The image checks look only at byte 0. A %PDF marker after a vertical tab,
// after 1024 spaces, or without its dash is not a header, and such input is judged as text. Text
// needs more than three quarters of the bytes printable: "abcd\x01" has 4 of 5 (0.8), while
// "abc\x01" has exactly 0.75.
TEST(PdfFrontDoor, NotAPdfSaysWhatTheBytesLookLike) {
  struct Case {
    std::string input, reason;
  } cases[] = {
      {"", "file is empty"},
      {"\xEF\xBB\xBF  <!DOCTYPE HTML><p>", "file appears to be HTML"},
      {"<!doctype htm", "file appears to be XML"},
      {"\n<HEAD>", "file appears to be HTML"},
      {"<html", "file appears to be HTML"},
      {"<?xml version=\"1.0\"?><a/>", "file appears to be XML"},
      {"<% page %>", "file appears to be plain text"},
      {"  {\"a\": 1}", "file appears to be JSON"},
      {"[1, 2]", "file appears to be JSON"},
      {"\x89PNG\r\n\x1a\n", "file appears to be a PNG image"},
      {"\xFF\xD8\xFF\xE0", "file appears to be a JPEG image"},
      {"PK\x03\x04....", "file appears to be a ZIP archive (possibly an Office document)"},
      {std::string(" \x89PNG\x01\x02", 7), "file is not a PDF"},  // the PNG test looks at byte 0
      {"plain words, and more\n", "file appears to be plain text"},
      {"\v%PDF-1.4", "file appears to be plain text"},
      {std::string(1024, ' ') + "%PDF-1.4", "file appears to be plain text"},
      {"%PDF", "file appears to be plain text"},
      {std::string("\x01\x02\x03\x04", 4), "file is not a PDF"},
      {std::string("abc\x01", 4), "file is not a PDF"},    // 3 of 4 printable is not above three quarters
      {std::string("abcd\x01", 5), "file appears to be plain text"},
  };
  // Each input must fail with the Malformed error built from its expected reason.
  for (const auto& c : cases) {
    auto md = to_markdown_bytes(as_bytes(c.input), DocumentFormat::Pdf);
    ASSERT_FALSE(md) << c.reason;
    EXPECT_EQ(md.error(), not_pdf(c.reason)) << c.input;
  }
}

// The whole "%PDF-" must lie within the first 1024 bytes, after at most one byte-order mark and
// CR, LF, tab, form feed or space. With 1019 newlines the marker ends at byte 1024; with 1020 it
// ends at 1025 and is rejected. A second mark, any other leading byte, or lowercase also fail.
TEST(PdfFrontDoor, HeaderTest) {
  struct Case {
    std::string input;
    bool pdf;
  } cases[] = {
      {"%PDF-1.7", true},
      {"\xEF\xBB\xBF\r\n\t\f %PDF-", true},
      {std::string(1019, '\n') + "%PDF-", true},
      {std::string(1020, '\n') + "%PDF-", false},
      {"\xEF\xBB\xBF\xEF\xBB\xBF%PDF-", false},
      {"x%PDF-", false},
      {"%pdf-", false},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::has_pdf_header(as_bytes(c.input)), c.pdf) << c.input.size();
}

// repair_structure_types returns nullopt when nothing changes, otherwise the repaired bytes. A
// slash is added only before a known type name after "/S " with one space. The name must be
// followed by '>', '/', CR, LF or the end of input. A tab after the name, unknown names, "/SP" and
// a doubled space all leave the bytes untouched.
TEST(PdfFrontDoor, StructureTypeRepair) {
  struct Case {
    std::string input;
    std::optional<std::string> out;
  } cases[] = {
      {"<</S P>>", "<</S /P>>"},
      {"<</S /P>>", std::nullopt},
      {"/S H1\n/S H /S TOCI>", "/S /H1\n/S /H /S /TOCI>"},
      {"/S Hx /S Custom>", std::nullopt},
      {"/S Table", "/S /Table"},
      {"/S P", "/S /P"},
      {"/S P\r/S LBody/", "/S /P\r/S /LBody/"},
      {"/S P\t", std::nullopt},
      {"/S ", std::nullopt},
      {"/SP /S  P", std::nullopt},
      {"x/S Document>y", "x/S /Document>y"},
  };
  for (const auto& c : cases) {
    auto out = converter::repair_structure_types(as_bytes(c.input));
    std::optional<std::string> text;
    if (out) text = std::string(out->begin(), out->end());
    EXPECT_EQ(text, c.out) << c.input;
  }
}

// Each engine error kind maps to one ConvertError. Parse details pass through unchanged, and
// NotPdf reasons get the same "not a PDF: " prefix as the sniffer's.
TEST(PdfFrontDoor, EngineErrorsBecomeConvertErrors) {
  namespace e = morvath::pdf_errors;
  const std::error_code io = std::make_error_code(std::errc::io_error);
  struct Case {
    morvath::PdfError in;
    ConvertError out;
  } cases[] = {
      {e::Io{io}, ConvertError::io(io)},
      {e::Parse{"bad token"}, converter::malformed_error_no_part("bad token")},
      {e::Encrypted{}, ConvertError::encrypted()},
      {e::InvalidStructure{}, converter::malformed_error_no_part("invalid PDF structure")},
      {e::NotPdf{"invalid PDF file header"}, not_pdf("invalid PDF file header")},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::convert_pdf_error(c.in), c.out) << c.out.debug_string();
}

// The error keeps a view of the limit's name: the converter's own constant,
// not the engine's string, which is gone once the error is made (reading it
// after that is what the sanitizers catch).
TEST(PdfFrontDoor, EngineLimitsKeepTheConvertersNames) {
  namespace e = morvath::pdf_errors;
  namespace n = converter::limits::name;
  for (const std::string_view name :
       {n::max_total_bytes, n::max_output_bytes, n::max_entry_bytes, n::max_page_items}) {
    // The engine's name is a temporary string destroyed at the end of this statement. limit->limit
    // is read afterwards, so it must view the converter's constant of equal content.
    const ConvertError error = converter::convert_pdf_error(e::ResourceLimit{std::string(name), "detail"});
    const auto* limit = error.get_if<converter::errors::ResourceLimit>();
    ASSERT_NE(limit, nullptr) << name;
    EXPECT_EQ(limit->limit, name);
    EXPECT_EQ(limit->detail, "detail");
  }
}

// A missing final newline is added. Text of only whitespace, including U+3000, counts as none and
// gives the OCR error with the result's pdf_type; the default type prints as TextBased. No text at
// all gives the same error, here with Scanned.
TEST(PdfFrontDoor, EngineResultBecomesMarkdown) {
  morvath::PdfResult result;
  result.markdown_text = "# Title";
  EXPECT_EQ(*converter::markdown_from_pdf_result(result), "# Title\n");
  result.markdown_text = "text\n";
  EXPECT_EQ(*converter::markdown_from_pdf_result(result), "text\n");
  result.markdown_text = " \n\u3000\n";
  result.page_count = 3;
  EXPECT_EQ(converter::markdown_from_pdf_result(result).error(),
            ConvertError::unsupported("PDF has no extractable text (TextBased, 3 pages): OCR is required"));
  result.markdown_text.reset();
  result.pdf_type = morvath::PdfType::Scanned;
  EXPECT_EQ(converter::markdown_from_pdf_result(result).error(),
            ConvertError::unsupported("PDF has no extractable text (Scanned, 3 pages): OCR is required"));
}

// A PDF with text converts, repaired or decrypted where it can be; damaged
// and encrypted ones end in their own errors.
TEST(PdfFrontDoor, LoadOutcomes) {
  // A two-page PDF whose pages read "Leaf 1" and "Leaf 2", so the text is not dropped as page
  // numbers.
  const std::string written = leaves(morvath::testing::text_pdf(2));
  const std::string note = "A second paragraph.";
  struct Case {
    std::string name, input;
    std::string text;                   // a piece of the Markdown when it converts
    std::optional<ConvertError> error;  // else the error
  } cases[] = {
      {"written by the test", written, "Leaf 2", std::nullopt},
      {"truncated %%EOF", leaves(morvath::testing::truncated_eof_pdf(2)), "Leaf 2", std::nullopt},
      {"no startxref", written.substr(0, written.rfind("startxref")), "Leaf 2", std::nullopt},
      {"byte-order mark and blank lines", "\xEF\xBB\xBF\r\n\n" + written, "Leaf 1", std::nullopt},
      {"LibreOffice", fixture("note_untagged.pdf"), note, std::nullopt},
      {"LibreOffice, tagged", fixture("note_tagged.pdf"), note, std::nullopt},
      {"owner password only (AES-256)", fixture("note_owner_password.pdf"), note, std::nullopt},
      {"owner password only (RC4)", fixture("note_owner_password_rc4.pdf"), note, std::nullopt},
      {"user password", fixture("note_user_password.pdf"), "", ConvertError::encrypted()},
      {"unknown security handler", written.substr(0, written.rfind("trailer")) +
           "trailer\n<</Size 9/Root 1 0 R/Encrypt<</Filter/Foreign/V 1/R 2>>/ID[<00><00>]>>\n%%EOF\n",
       "", ConvertError::encrypted()},
  };
  // Cases with an error must fail with exactly that error. The others must convert, contain their
  // piece of text and end in a newline. The unknown-handler case swaps in a trailer whose Encrypt
  // filter the engine does not know; it must read as encrypted, not malformed.
  for (const auto& c : cases) {
    // Guards against an empty fixture read or a truncated input that would test nothing.
    ASSERT_GT(c.input.size(), 100u) << c.name;
    auto md = to_markdown_bytes(as_bytes(c.input), DocumentFormat::Pdf);
    if (c.error) {
      ASSERT_FALSE(md) << c.name;
      EXPECT_EQ(md.error(), *c.error) << c.name << ": " << md.error().debug_string();
      continue;
    }
    ASSERT_TRUE(md) << c.name << ": " << md.error().debug_string();
    EXPECT_NE(md->find(c.text), std::string::npos) << c.name << ": " << *md;
    EXPECT_EQ(md->back(), '\n') << c.name;
  }
}

TEST(PdfFrontDoor, BrokenFilesAreMalformed) {
  // A header alone, a header with an end marker, and a catalog with no pages all fail as
  // Malformed, whatever the detail.
  for (const std::string& input : {std::string("%PDF-1.7\n"), std::string("%PDF-1.4\n%%EOF\n"),
                                   std::string("%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\n")}) {
    auto md = to_markdown_bytes(as_bytes(input), DocumentFormat::Pdf);
    ASSERT_FALSE(md) << input;
    EXPECT_EQ(md.error().kind(), ConvertError::Kind::Malformed) << md.error().debug_string();
  }
}

// The tagged fixture's structure types, stripped of their slash, load again
// once the front door puts it back.
TEST(PdfFrontDoor, TaggedPdfWithBareStructureTypes) {
  std::string pdf = leaves(morvath::testing::text_pdf(1));
  const std::string tree = "/StructTreeRoot<</Type/StructTreeRoot/K<</S Document/K[<</S P>>]>>>>";
  const auto at = pdf.find("/Type/Catalog");
  ASSERT_NE(at, std::string::npos);
  // Inserted before "/Type/Catalog" so the entry lands inside the catalog dictionary.
  pdf.insert(at, tree);
  auto md = to_markdown_bytes(as_bytes(pdf), DocumentFormat::Pdf);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_NE(md->find("Leaf 1"), std::string::npos) << *md;
}

TEST(PdfFrontDoor, DeepPageTreeOnASmallStack) {
  // A page tree nested 60000 levels deep, loaded on a small stack; the conversion must not
  // overflow it.
  const std::string pdf = morvath::testing::deep_page_tree_pdf(60000);
  std::optional<ConvertError> error;
  converter::testing::run_with_stack(converter::testing::small_stack, [&] {
    auto md = to_markdown_bytes(as_bytes(pdf), DocumentFormat::Pdf);
    // The error is captured for checking after the run on the other stack.
    if (!md) error = md.error();
  });
  // Its one page draws nothing.
  EXPECT_EQ(error, ocr_required("Scanned", 1));
}

// Documents without text end in the message that names their kind; text
// and mixed documents convert.
TEST(PdfFrontDoor, DocumentsWithoutTextNeedOcr) {
  using morvath::testing::PageKind;
  // All scans give Scanned and all vector outlines give ImageBased. One text page is enough for a
  // document to convert, so the mixed case succeeds too.
  struct Case {
    const char* name;
    std::vector<PageKind> pages;
    std::optional<ConvertError> error;  // nothing: converts
  } cases[] = {
      {"scans", std::vector<PageKind>(3, PageKind::Scan), ocr_required("Scanned", 3)},
      {"outlines", std::vector<PageKind>(2, PageKind::Vector), ocr_required("ImageBased", 2)},
      {"text", {PageKind::Text}, std::nullopt},
      {"text and scans", {PageKind::Text, PageKind::Scan, PageKind::Text, PageKind::Scan}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string pdf = morvath::testing::page_kinds_pdf(c.pages);
    auto md = to_markdown_bytes(as_bytes(pdf), DocumentFormat::Pdf);
    if (c.error) {
      ASSERT_FALSE(md) << c.name;
      EXPECT_EQ(md.error(), *c.error) << c.name << ": " << md.error().debug_string();
    } else {
      ASSERT_TRUE(md) << c.name << ": " << md.error().debug_string();
      // A line of text the writer draws on its text pages.
      EXPECT_NE(md->find("The quick brown fox 39"), std::string::npos) << c.name << ": " << *md;
    }
  }
}

// A form's filled-in values are text though the page content shows none;
// an empty form over a scan leaves it a scan.
TEST(PdfFrontDoor, FilledFormFieldsConvert) {
  // Filled fields appear as "name: ..." and "city: ..." lines. Empty fields over a scan leave the
  // page with no text.
  const struct {
    const char* name;
    bool scan;
    std::string name_value, city_value;
    std::optional<ConvertError> error;  // nothing: converts
  } cases[] = {
      {"a rectangle under filled fields", false, "Jane Doe", "Springfield", std::nullopt},
      {"a scan under filled fields", true, "Jane Doe", "Springfield", std::nullopt},
      {"a scan under empty fields", true, "", "", ocr_required("Scanned", 1)},
  };
  for (const auto& c : cases) {
    const std::string pdf = morvath::testing::form_page_pdf(c.scan, c.name_value, c.city_value);
    auto md = to_markdown_bytes(as_bytes(pdf), DocumentFormat::Pdf);
    if (c.error) {
      // EXPECT plus continue, rather than ASSERT, so the remaining cases still run after a
      // failure.
      EXPECT_FALSE(md) << c.name;
      if (!md) {
        EXPECT_EQ(md.error(), *c.error) << c.name << ": " << md.error().debug_string();
      }
      continue;
    }
    EXPECT_TRUE(md) << c.name << ": " << md.error().debug_string();
    if (!md) continue;
    EXPECT_NE(md->find("name: Jane Doe"), std::string::npos) << c.name << ": " << *md;
    EXPECT_NE(md->find("city: Springfield"), std::string::npos) << c.name << ": " << *md;
  }
}

// One page drawing a 4 MB stream with a line of text 40 times.
std::string page_past_content_cap_pdf() {
  morvath::testing::PdfWriter w;
  // The catalog and page tree are reserved first so the page can refer to the tree before its
  // dictionary is set.
  const int catalog = w.reserve(), tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string text = "BT /F1 12 Tf 72 700 Td (A line of text) Tj ET";
  // Pads the stream to exactly 4u << 20 = 4,194,304 bytes.
  text.append((4u << 20) - text.size(), ' ');
  const std::string stream = std::to_string(w.add_stream("", text)) + " 0 R ";
  std::string contents;
  // The same stream object is referenced 40 times. That gives one page about 160 MiB of content,
  // while the file holds the stream only once.
  for (int i = 0; i < 40; ++i) contents += stream;
  const int page = w.add("<</Type/Page/Parent " + std::to_string(tree) + " 0 R/MediaBox[0 0 612 792]/Contents[" +
                         contents + "]/Resources<</Font<</F1 " + std::to_string(font) + " 0 R>>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + std::to_string(page) + " 0 R]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(tree) + " 0 R>>");
  // The reserved catalog becomes the document root.
  return w.finish(catalog);
}

// A limit that stops a page ends the conversion naming that limit: never an
// empty page, nor a page with text taken for one that needs OCR.
TEST(PdfFrontDoor, LimitsThatStopAPageEndTheConversion) {
  namespace n = converter::limits::name;
  // Content past one page's cap must name max_entry_bytes. A text array with one item past
  // max_page_items must name max_page_items.
  const struct {
    const char* name;
    std::string pdf;
    std::string_view limit;
  } cases[] = {
      {"content past the cap of one page", page_past_content_cap_pdf(), n::max_entry_bytes},
      {"more items than a page may hold", morvath::testing::cut_tj_array_pdf(converter::limits::max_page_items + 1),
       n::max_page_items},
  };
  for (const auto& c : cases) {
    const auto md = to_markdown_bytes(as_bytes(c.pdf), DocumentFormat::Pdf);
    ASSERT_FALSE(md) << c.name;
    const auto* limit = md.error().get_if<converter::errors::ResourceLimit>();
    ASSERT_NE(limit, nullptr) << c.name << ": " << md.error().debug_string();
    EXPECT_EQ(limit->limit, c.limit) << c.name;
  }
}

// A page whose text is all shown by ' or " is a text page, not a scan.
TEST(PdfFrontDoor, TextShownOnlyByTheQuoteOperatorsConverts) {
  // ' and " each move to the next line by the TL leading before showing text. " first takes word
  // and character spacing, here 0 0.
  for (const std::string content : {"BT /F1 12 Tf 14 TL 72 700 Td (The quick brown fox) ' ET",
                                    "BT /F1 12 Tf 14 TL 72 700 Td 0 0 (The quick brown fox) \" ET"}) {
    auto md = to_markdown_bytes(as_bytes(morvath::testing::content_pdf(content)), DocumentFormat::Pdf);
    ASSERT_TRUE(md) << content << ": " << md.error().debug_string();
    EXPECT_NE(md->find("The quick brown fox"), std::string::npos) << content << ": " << *md;
  }
}

}  // namespace
