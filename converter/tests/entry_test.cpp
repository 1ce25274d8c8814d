#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert.h"
#include "support/cfb_writer.h"
#include "support/fuzz_seeds.h"
#include "support/page_kinds_pdf.h"
#include "support/pdf_writer.h"
#include "support/small_stack.h"
#include "support/zip_writer.h"

namespace {

using converter::as_bytes;
using converter::ConvertError;
using converter::DocumentFormat;
using converter::to_markdown_bytes;
using F = DocumentFormat;

// A PDF with text converts through its engine.
TEST(ToMarkdownBytes, PdfConvertsThroughItsEngine) {
  using morvath::testing::PageKind;
  auto md = to_markdown_bytes(as_bytes(morvath::testing::page_kinds_pdf({PageKind::Text})), F::Pdf);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_NE(md->find("The quick brown fox 39"), std::string::npos) << *md;
}

TEST(ToMarkdownBytes, DocumentModelRoad) {
  // Reader errors come back unchanged.
  auto wb = to_markdown_bytes(as_bytes("plain text"), F::Spreadsheet);
  ASSERT_FALSE(wb);
  EXPECT_EQ(wb.error(), converter::malformed_error_no_part("not a readable workbook container"));

  // A Word 97-2003 code on RTF content takes the RTF road.
  const std::string rtf = "{\\rtf1\\ansi Hello}";
  auto as_doc = to_markdown_bytes(as_bytes(rtf), F::Doc);
  auto as_rtf = to_markdown_bytes(as_bytes(rtf), F::Rtf);
  ASSERT_EQ(bool(as_doc), bool(as_rtf));
  if (as_doc) {
    EXPECT_EQ(*as_doc, *as_rtf);
  } else {
    EXPECT_EQ(as_doc.error(), as_rtf.error());
  }

  // A reader that finds nothing gives the empty document's text.
  auto empty = to_markdown_bytes(as_bytes(""), F::Csv);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");

  auto csv = to_markdown_bytes(as_bytes("a,b\n1,2\n"), F::Csv);
  ASSERT_TRUE(csv);
  EXPECT_EQ(*csv, "| a | b |\n| --- | --- |\n| 1 | 2 |\n");
}

TEST(ToMarkdownBytes, RunsOnA512KiBStack) {
  std::string csv = "h1,h2\n";
  for (int i = 0; i < 2000; ++i) csv += "\"line\nbreak " + std::to_string(i) + "\",x\n";
  const auto cfb = converter::testing::CfbWriter().add_stream("A/B/C/D/E/EncryptedPackage", "p").build();
  const auto zip = test_support::ZipWriter().add("xl/workbook.xml", "<workbook/>").finish();
  bool csv_ok = false, cfb_done = false, zip_done = false;
  // Conversions run on worker threads with small stacks.
  converter::testing::run_with_stack(converter::testing::small_stack, [&] {
    csv_ok = bool(to_markdown_bytes(as_bytes(csv), F::Csv));
    cfb_done = !to_markdown_bytes(cfb, F::Spreadsheet) && converter::detect_format(cfb) == std::nullopt;
    zip_done = !to_markdown_bytes(zip, F::Spreadsheet) && converter::detect_format(zip) == F::Spreadsheet;
  });
  EXPECT_TRUE(csv_ok);
  EXPECT_TRUE(cfb_done);
  EXPECT_TRUE(zip_done);
}

// note.docx: two paragraphs saved as Word by LibreOffice, under a wrong name.
TEST(ToMarkdownBytes, DetectedDocxConverts) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/front/fixtures/note.docx", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto format = converter::detect_format(bytes);
  ASSERT_EQ(format, F::Docx);
  EXPECT_EQ(converter::format_from_extension("note.pdf"), F::Pdf);
  auto md = to_markdown_bytes(bytes, *format);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_NE(md->find("A paragraph of text."), std::string::npos) << *md;
}

TEST(ToMarkdownBytes, WritesFuzzSeeds) {
  const std::vector<std::pair<F, std::string>> seeds = {
      {F::Csv, "x;y\n1;2\n"},
      {F::Doc, "{\\rtf1 a}"},
      {F::Rtf, "{\\rtf1\\b bold\\b0}"},
      {F::Pdf, "%PDF-1.4\n%%EOF\n"},
  };
  int i = 0;
  for (const auto& [format, body] : seeds) {
    std::string seed(1, static_cast<char>(format));
    seed += body;
    converter::testing::write_fuzz_seed("to_markdown", "entry-" + std::to_string(i++), seed);
  }
  const auto doc = converter::testing::CfbWriter().add_stream("WordDocument", "w").build();
  std::string seed(1, static_cast<char>(F::Doc));
  seed.append(doc.begin(), doc.end());
  converter::testing::write_fuzz_seed("to_markdown", "entry-doc", seed);
}

}  // namespace
