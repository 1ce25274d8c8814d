#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "convert.h"
#include "front/format_names.h"
#include "support/cfb_writer.h"
#include "support/docx_builder.h"
#include "support/fuzz_seeds.h"
#include "support/zip_writer.h"

namespace {

using converter::DocumentFormat;
using converter::testing::CfbWriter;
using test_support::package_rels;
using test_support::ZipWriter;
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


const char* const wml = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const pml = "http://schemas.openxmlformats.org/presentationml/2006/main";
const char* const sml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string content_types(std::string_view body) {
  return "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" + std::string(body) +
         "</Types>";
}

std::string root_in(const char* ns) { return std::string("<?xml version=\"1.0\"?><doc xmlns=\"") + ns + "\"/>"; }

std::string manifest(std::string_view entries) {
  return "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">" +
         std::string(entries) + "</manifest:manifest>";
}

TEST(DetectFormat, ZipPackages) {
  const std::string word_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  const std::string deck_type = "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml";
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<DocumentFormat> expected;
  } cases[] = {
      {"odt template", ZipWriter().add("mimetype", "application/vnd.oasis.opendocument.text-template", false).finish(),
       F::Odt},
      {"mimetype trimmed", ZipWriter().add("mimetype", " application/epub+zip\n").finish(), F::Epub},
      {"unknown mimetype ends the search",
       ZipWriter().add("mimetype", "application/zip").add("word/document.xml", root_in(wml)).finish(), std::nullopt},
      {"empty mimetype", ZipWriter().add("mimetype", "").add("word/document.xml", root_in(wml)).finish(),
       std::nullopt},
      {"mimetype not utf-8", ZipWriter().add("mimetype", "application/epub+zip\xFF").finish(), std::nullopt},
      {"content type override",
       ZipWriter()
           .add("_rels/.rels", package_rels("word/document.xml"))
           .add("[Content_Types].xml", content_types("<Override PartName=\"/word/document.xml\" ContentType=\"" +
                                                     deck_type + "\"/>"))
           .add("word/document.xml", root_in(wml))
           .finish(),
       F::Pptx},
      {"absolute target, override in capitals",
       ZipWriter()
           .add("_rels/.rels", package_rels("/word/document.xml"))
           .add("[Content_Types].xml",
                content_types("<Override PartName=\"/WORD/DOCUMENT.XML\" ContentType=\"" + deck_type + "\"/>"))
           .finish(),
       F::Pptx},
      {"default by extension",
       ZipWriter()
           .add("_rels/.rels", package_rels("main/part.xml"))
           .add("[Content_Types].xml",
                content_types("<Override PartName=\"/main/part.xml\"/><Default Extension=\"XML\" "
                              "ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"))
           .finish(),
       F::Spreadsheet},
      {"no content types: root namespace",
       ZipWriter().add("_rels/.rels", package_rels("main/part.xml")).add("main/part.xml", root_in(pml)).finish(),
       F::Pptx},
      {"strict root namespace",
       ZipWriter()
           .add("_rels/.rels", package_rels("main/part.xml"))
           .add("main/part.xml", root_in("http://purl.oclc.org/ooxml/spreadsheetml/main"))
           .finish(),
       F::Spreadsheet},
      {"unreadable main part: folder prefix", ZipWriter().add("_rels/.rels", package_rels("word/document.xml")).finish(),
       F::Docx},
      {"main part answers for the package",
       ZipWriter().add("_rels/.rels", package_rels("other/main.xml")).add("word/document.xml", root_in(wml)).finish(),
       std::nullopt},
      {"fixed names without relationships", ZipWriter().add("xl/workbook.bin", "\x83\x01").finish(), F::Spreadsheet},
      {"presentation by name", ZipWriter().add("ppt/presentation.xml", root_in(sml)).finish(), F::Pptx},
      {"manifest root entry",
       ZipWriter()
           .add("META-INF/manifest.xml",
                manifest("<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                         "<manifest:file-entry manifest:full-path=\"/\" "
                         "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"))
           .finish(),
       F::Ods},
      {"manifest root without media type",
       ZipWriter()
           .add("META-INF/manifest.xml", manifest("<manifest:file-entry manifest:full-path=\"/\"/>"))
           .add("META-INF/container.xml", "<container/>")
           .finish(),
       F::Epub},
      {"epub container", ZipWriter().add("META-INF/container.xml", "<container/>").finish(), F::Epub},
      {"plain zip", ZipWriter().add("readme.txt", "hello").finish(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(converter::detect_format(c.bytes), c.expected) << c.what;
    converter::testing::write_fuzz_seed("detect_format", std::string("zip-") + c.what, c.bytes);
  }
}

Bytes read_fixture(const std::string& path) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/" + path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files saved by LibreOffice Writer; content decides whatever the name says.
TEST(DetectFormat, OfficeSuiteFiles) {
  struct Case {
    const char* path;
    DocumentFormat expected;
  } cases[] = {
      {"front/fixtures/note.docx", F::Docx},
      {"front/fixtures/note.odt", F::Odt},
      {"front/fixtures/note.epub", F::Epub},
      {"front/fixtures/note.rtf", F::Rtf},
      {"front/fixtures/note.pdf", F::Pdf},
      {"containers/cfb/fixtures/writer-note.doc", F::Doc},
  };
  for (const auto& c : cases) {
    const Bytes b = read_fixture(c.path);
    ASSERT_FALSE(b.empty()) << c.path;
    EXPECT_EQ(converter::detect_format(b), c.expected) << c.path;
  }
}

}  // namespace
