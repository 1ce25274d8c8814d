/*
 * Checks that parse_document hands each DocumentFormat to its own reader and returns that reader's
 * error, except PDF, which always gets one fixed Unsupported error. RTF parses under both Rtf and
 * Doc. EPUB and presentation input fails with its reader's Malformed errors. Spreadsheet bytes are
 * routed by container: a compound file, or a ZIP package found through its relationships or fixed
 * part names; anything else gets unreadable_workbook_error. Each workbook case is also saved as a
 * fuzz seed for the to_markdown target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert.h"
#include "front/parse_document.h"
#include "formats/sheets/reader.h"
#include "support/cfb_writer.h"
#include "support/docx_builder.h"
#include "support/fuzz_seeds.h"
#include "support/page_kinds_pdf.h"
#include "support/pdf_writer.h"
#include "support/zip_writer.h"

namespace {

using converter::ConvertError;
using converter::DocumentFormat;
using converter::testing::CfbWriter;
using test_support::package_rels;
using test_support::ZipWriter;
using Bytes = std::vector<std::uint8_t>;
using F = DocumentFormat;

// Copies the characters into a byte vector, so string literals can serve as document bytes.
Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// PDF never reaches the document model: the route answers the same whatever
// the bytes, a PDF that converts included, and runs no engine.
TEST(Dispatch, PdfNeverReachesTheDocumentModel) {
  using morvath::testing::PageKind;
  const ConvertError expected =
      ConvertError::unsupported("PDF converts directly to Markdown; use to_markdown or to_markdown_bytes");
  const Bytes text = bytes_of(morvath::testing::page_kinds_pdf({PageKind::Text}));
  ASSERT_TRUE(converter::to_markdown_bytes(text, F::Pdf));
  // Empty bytes, a bare header with an end marker, non-PDF text and a convertible PDF all get the
  // identical answer.
  for (const Bytes& b : {Bytes{}, bytes_of("%PDF-1.7\n%%EOF\n"), bytes_of("anything"), text}) {
    auto doc = converter::parse_document(b, F::Pdf);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), expected);
  }
}

// RTF, also under a .doc name, reaches the RTF reader and its errors.
TEST(Dispatch, RtfReachesItsReader) {
  // RTF content under the Doc format parses exactly as under Rtf: one block for the one run of
  // text.
  for (F format : {F::Rtf, F::Doc}) {
    auto doc = converter::parse_document(bytes_of("{\\rtf1 hello}"), format);
    ASSERT_TRUE(doc) << doc.error().debug_string();
    ASSERT_EQ(doc->blocks.size(), 1u);
  }
  // Bytes that do not open as RTF produce this exact Malformed error, with no part named.
  auto not_rtf = converter::parse_document(bytes_of("plain"), F::Rtf);
  ASSERT_FALSE(not_rtf);
  EXPECT_EQ(not_rtf.error(), ConvertError::malformed(std::nullopt, "not an RTF file"));
}

// EPUB has its reader: its errors, not an Unsupported answer, come back.
TEST(Dispatch, EpubReachesItsReader) {
  // Only the kind is checked; the detail is the archive reader's own wording.
  auto doc = converter::parse_document(bytes_of("not a book"), F::Epub);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().kind(), ConvertError::Kind::Malformed) << doc.error().debug_string();
  // A ZIP holding only a mimetype entry gets past the archive check and fails on the container
  // part, which the error names.
  auto no_container = converter::parse_document(ZipWriter().add("mimetype", "application/epub+zip").finish(), F::Epub);
  ASSERT_FALSE(no_container);
  EXPECT_EQ(no_container.error(), ConvertError::missing_part("META-INF/container.xml"));
}

// Presentations have their readers: their errors come back.
TEST(Dispatch, PresentationsReachTheirReaders) {
  // Only the prefix is fixed; the rest of the detail is the compound-file reader's own reason.
  auto ppt = converter::parse_document(bytes_of("not a compound file"), F::Ppt);
  ASSERT_FALSE(ppt);
  const auto* malformed = ppt.error().get_if<converter::errors::Malformed>();
  ASSERT_NE(malformed, nullptr) << ppt.error().debug_string();
  EXPECT_TRUE(malformed->detail.starts_with("not an OLE2 compound file: ")) << malformed->detail;
  auto pptx = converter::parse_document(bytes_of("not a package"), F::Pptx);
  ASSERT_FALSE(pptx);
  EXPECT_EQ(pptx.error().kind(), ConvertError::Kind::Malformed) << pptx.error().debug_string();
}

// The expected error shows which reader was chosen. encrypted() means a compound file with
// encryption streams, xls means a compound file with a Workbook stream, xlsx means an XML workbook
// part, and xlsb means a binary part read as records. unreadable means no container or no workbook
// part was found.
TEST(Dispatch, WorkbookContainerChoice) {
  const ConvertError unreadable = converter::unreadable_workbook_error();
  // The binary readers' own answers to their broken inputs.
  const ConvertError xls = converter::malformed_error_no_part("empty workbook stream");
  const ConvertError not_cfb =
      converter::malformed_error_no_part("not an OLE2 compound file: file is shorter than its header");
  // The XML reader's own answer to a workbook element outside its namespace.
  const ConvertError xlsx = converter::malformed_error_no_part("main part is not a workbook");
  const ConvertError xlsb = converter::malformed_error_no_part("truncated record header");
  // A bad relationship target is handled in two ways. A target naming a missing part gives
  // unreadable, even though xl/workbook.xml exists. A target that cannot be resolved falls back to
  // the fixed names and finds workbook.bin.
  struct Case {
    const char* what;
    Bytes bytes;
    ConvertError expected;
  } cases[] = {
      {"encrypted xlsx", CfbWriter().add_stream("EncryptionInfo", "i").add_stream("EncryptedPackage", "p").build(),
       ConvertError::encrypted()},
      {"excel 97-2003", CfbWriter().add_stream("Workbook", "w").build(), xls},
      {"damaged compound file", Bytes{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 1}, not_cfb},
      {"neither container", bytes_of("Name,Age\n"), unreadable},
      {"empty", Bytes{}, unreadable},
      {"package without a workbook", ZipWriter().add("word/document.xml", "<w/>").finish(), unreadable},
      {"workbook behind the relationship",
       ZipWriter().add("_rels/.rels", package_rels("xl/workbook.xml")).add("xl/workbook.xml", "<workbook/>").finish(),
       xlsx},
      {"absolute relationship target",
       ZipWriter().add("_rels/.rels", package_rels("/xl/book1.xml")).add("xl/book1.xml", "<workbook/>").finish(), xlsx},
      {"binary workbook without relationships", ZipWriter().add("xl/workbook.bin", "\x83\x01\x00").finish(), xlsb},
      {"xml after a mark and a line feed",
       ZipWriter().add("xl/workbook.xml", "\xEF\xBB\xBF\n<?xml version=\"1.0\"?><workbook/>").finish(), xlsx},
      {"utf-16 workbook",
       ZipWriter().add("xl/workbook.xml", std::string("\xFF\xFE<\0w\0o\0r\0k\0b\0o\0o\0k\0/\0>\0", 24)).finish(),
       xlsx},
      {"blanks only", ZipWriter().add("xl/workbook.xml", " \t\r\n").finish(),
       converter::malformed_error_no_part("record payload runs past the part")},
      {"empty workbook part", ZipWriter().add("xl/workbook.xml", "").finish(), unreadable},
      {"mark only", ZipWriter().add("xl/workbook.xml", "\xEF\xBB\xBF").finish(), unreadable},
      {"relationship to a missing part",
       ZipWriter().add("_rels/.rels", package_rels("xl/gone.xml")).add("xl/workbook.xml", "<workbook/>").finish(),
       unreadable},
      {"unresolvable target falls back to fixed names",
       ZipWriter().add("_rels/.rels", package_rels("xl%2Fbook.xml")).add("xl/workbook.bin", "\x83").finish(), xlsb},
  };
  // Whitespace-only workbook.xml is not taken for XML, so it reaches the record reader and gets a
  // different record error. An empty part, or one holding only a mark, is unreadable. Both a
  // UTF-16 part and a mark followed by a line feed are still detected as XML.
  for (const auto& c : cases) {
    auto doc = converter::parse_document(c.bytes, F::Spreadsheet);
    ASSERT_FALSE(doc) << c.what;
    EXPECT_EQ(doc.error(), c.expected) << c.what << ": " << doc.error().debug_string();
    // The seed's first byte is the format's enum value; the case's bytes follow it.
    Bytes seed{static_cast<std::uint8_t>(F::Spreadsheet)};
    seed.insert(seed.end(), c.bytes.begin(), c.bytes.end());
    converter::testing::write_fuzz_seed("to_markdown", std::string("workbook-") + c.what, seed);
  }
}

// A ZIP entry whose stored checksum is overridden. The Malformed error from reading it must come
// back naming that entry, not be replaced by the unreadable-workbook answer.
TEST(Dispatch, CorruptWorkbookEntriesKeepTheirError) {
  test_support::ZipEntryLayout bad;
  bad.name = "xl/workbook.xml";
  bad.data = "<workbook/>";
  bad.crc = 0x12345678;
  const Bytes zip = ZipWriter().add(bad).finish();
  auto doc = converter::parse_document(zip, F::Spreadsheet);
  ASSERT_FALSE(doc);
  const auto* m = doc.error().get_if<converter::errors::Malformed>();
  ASSERT_NE(m, nullptr) << doc.error().debug_string();
  EXPECT_EQ(m->part, std::optional<std::string>("xl/workbook.xml"));
}

}  // namespace
