#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "convert.h"
#include "detect/format_names.h"
#include "support/cfb_writer.h"
#include "support/fuzz_seeds.h"

namespace {

using converter::DocumentFormat;
using converter::testing::CfbWriter;
using Bytes = std::vector<std::uint8_t>;
using F = DocumentFormat;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(FormatFromExtension, Table) {
  struct Case {
    const char* path;
    std::optional<DocumentFormat> expected;
  } cases[] = {
      {"a.doc", F::Doc},           {"a.docx", F::Docx},       {"a.docm", F::Docx},
      {"a.odt", F::Odt},           {"a.pdf", F::Pdf},         {"a.ppt", F::Ppt},
      {"a.pps", F::Ppt},           {"a.pot", F::Ppt},         {"a.pptx", F::Pptx},
      {"a.pptm", F::Pptx},         {"a.ppsx", F::Pptx},       {"a.ppsm", F::Pptx},
      {"a.rtf", F::Rtf},           {"a.epub", F::Epub},       {"a.xls", F::Spreadsheet},
      {"a.xlsx", F::Spreadsheet},  {"a.xlsm", F::Spreadsheet}, {"a.xlsb", F::Spreadsheet},
      {"a.ods", F::Ods},           {"a.odp", F::Odp},         {"a.csv", F::Csv},
      {"REPORT.DOCX", F::Docx},    {"dir/x.tar.Csv", F::Csv}, {"C:\\Users\\me\\deck.PpTx", F::Pptx},
      {"dir/a.pdf/", F::Pdf},      {"dir/a.pdf/.", F::Pdf},   {"a.gz", std::nullopt},
      {".pdf", std::nullopt},      {"dir/.pdf", std::nullopt}, {"name.", std::nullopt},
      {"noext", std::nullopt},     {"", std::nullopt},        {"dir/..", std::nullopt},
      {"/", std::nullopt},         {"a.docxx", std::nullopt}, {"a.\xC3\xA9pdf", std::nullopt},
      {"..pdf", F::Pdf},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::format_from_extension(c.path), c.expected) << c.path;
}

TEST(FormatFromMimetype, TemplatesAndExactMatches) {
  struct Case {
    const char* text;
    std::optional<DocumentFormat> expected;
  } cases[] = {
      {"application/epub+zip", F::Epub},
      {"application/vnd.oasis.opendocument.text", F::Odt},
      {"application/vnd.oasis.opendocument.text-template", F::Odt},
      {"application/vnd.oasis.opendocument.spreadsheet", F::Ods},
      {"application/vnd.oasis.opendocument.presentation-template", F::Odp},
      {"application/vnd.oasis.opendocument.graphics", std::nullopt},
      {"APPLICATION/EPUB+ZIP", std::nullopt},
      {"-template", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::format_from_mimetype(c.text), c.expected) << c.text;
}

TEST(DetectFormat, Signatures) {
  std::string spaces_then_pdf(1019, ' ');
  spaces_then_pdf += "%PDF-1.7";  // ends inside the 1024-byte window
  std::string pdf_past_window(1020, ' ');
  pdf_past_window += "%PDF-1.7";
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<DocumentFormat> expected;
  } cases[] = {
      {"empty", {}, std::nullopt},
      {"rtf", bytes_of("{\\rtf1\\ansi hello}"), F::Rtf},
      {"rtf in capitals", bytes_of("{\\RTF1 hello}"), std::nullopt},
      {"four bytes of rtf", bytes_of("{\\rt"), std::nullopt},
      {"pdf", bytes_of("%PDF-1.4\n"), F::Pdf},
      {"pdf after junk", bytes_of("junk\r\n%PDF-1.4\n"), F::Pdf},
      {"pdf at the window's end", bytes_of(spaces_then_pdf), F::Pdf},
      {"pdf past the window", bytes_of(pdf_past_window), std::nullopt},
      {"short pdf marker", bytes_of("%PDF"), std::nullopt},
      {"text", bytes_of("just some text"), std::nullopt},
      {"zip signature only", Bytes{0x50, 0x4B, 0x03, 0x04}, std::nullopt},
      {"damaged zip", Bytes{0x50, 0x4B, 0x03, 0x04, 1, 2, 3}, std::nullopt},
      {"damaged compound file", Bytes{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::detect_format(c.bytes), c.expected) << c.what;
}

TEST(DetectFormat, CompoundFilesByRootEntries) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<DocumentFormat> expected;
  } cases[] = {
      {"word", CfbWriter().add_stream("WordDocument", "w").add_stream("1Table", "t").build(), F::Doc},
      {"word in capitals", CfbWriter().add_stream("WORDDOCUMENT", "w").build(), F::Doc},
      {"workbook beats word", CfbWriter().add_stream("WordDocument", "w").add_stream("Workbook", "x").build(),
       F::Spreadsheet},
      {"old excel", CfbWriter(4).add_stream("Book", "b").build(), F::Spreadsheet},
      {"powerpoint", CfbWriter().add_stream("PowerPoint Document", "p").add_stream("Current User", "u").build(),
       F::Ppt},
      {"storage counts too", CfbWriter().add_storage("WordDocument").build(), F::Doc},
      {"nested stream does not", CfbWriter().add_stream("Sub/WordDocument", "w").build(), std::nullopt},
      {"encrypted package", CfbWriter().add_stream("EncryptedPackage", "e").build(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(converter::detect_format(c.bytes), c.expected) << c.what;
    converter::testing::write_fuzz_seed("detect_format", std::string("cfb-") + c.what, c.bytes);
  }
}

}  // namespace
