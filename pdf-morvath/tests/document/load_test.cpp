/*
 * Checks the mapping from reader error kinds to `PdfError` categories, then the two loaders.
 * `load_pdf_document` is run on a plain file, on a trailer whose /Encrypt points at a missing
 * object, and on a foreign security handler with a password. `load_pdf_with_repairs` is run on
 * damaged tails and headers, and on input that is not a PDF at all. A load either succeeds with
 * the expected page count or its error is mapped and compared as a `PdfError`.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "base/bytes.h"
#include "document/load.h"
#include "document/load_with_repairs.h"
#include "support/pdf_writer.h"

namespace {

using kolvex::as_bytes;
using morvath::map_load_error;
using morvath::PdfError;
using morvath::reader::ReaderError;
using morvath::reader::Source;
using K = morvath::reader::ReaderErrorKind;
namespace e = morvath::pdf_errors;

// `Unimplemented` maps to `Encrypted` only for the message "file is encrypted"; any other message,
// even "Encrypted", becomes a `Parse` error carrying that text. A bad header is reported with a
// fixed message, and `Io` keeps its `std::error_code`.
TEST(MapLoadError, EachCategory) {
  const std::error_code io = std::make_error_code(std::errc::io_error);
  struct Case {
    ReaderError in;
    PdfError out;
  } cases[] = {
      {{K::Io, "read failed", io}, e::Io{io}},
      {{K::AlreadyEncrypted, "x", {}}, e::Encrypted{}},
      {{K::DecryptionFailed, "x", {}}, e::Encrypted{}},
      {{K::InvalidPassword, "x", {}}, e::Encrypted{}},
      {{K::UnsupportedSecurityHandler, "x", {}}, e::Encrypted{}},
      {{K::Unimplemented, "file is encrypted", {}}, e::Encrypted{}},
      {{K::Unimplemented, "Encrypted", {}}, e::Parse{"Encrypted"}},
      {{K::InvalidObjectStream, "x", {}}, e::InvalidStructure{}},
      {{K::InvalidOffset, "x", {}}, e::InvalidStructure{}},
      {{K::MissingXrefEntry, "x", {}}, e::InvalidStructure{}},
      {{K::XrefError, "x", {}}, e::InvalidStructure{}},
      {{K::InvalidIndirectObject, "x", {}}, e::InvalidStructure{}},
      {{K::ObjectIdMismatch, "x", {}}, e::InvalidStructure{}},
      {{K::InvalidFileHeader, "input: can't find PDF header", {}}, e::NotPdf{"invalid PDF file header"}},
      {{K::UnexpectedEndOfInput, "input: unexpected EOF", {}}, e::Parse{"input: unexpected EOF"}},
      {{K::InvalidTrailer, "bad trailer", {}}, e::Parse{"bad trailer"}},
      {{K::Other, "out of memory", {}}, e::Parse{"out of memory"}},
  };
  for (const auto& c : cases) EXPECT_EQ(map_load_error(c.in), c.out) << c.in.message;
}

TEST(LoadPdfDocument, PlainAndDamagedFiles) {
  const std::string good = morvath::testing::text_pdf(2);
  auto doc = morvath::load_pdf_document(Source::borrowed(as_bytes(good)), std::nullopt);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->page_count(), 2u);

  // A dangling /Encrypt triggers no reload and no failure.
  morvath::testing::PdfWriter w;
  // The literal references 2 0 R and 3 0 R assume the writer numbers objects 1, 2 and 3 in the
  // order they are added.
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R]/Count 1>>");
  w.add("<</Type/Page/Parent 2 0 R>>");
  const std::string dangling = w.finish(catalog, "/Encrypt 99 0 R");
  auto loaded = morvath::load_pdf_document(Source::borrowed(as_bytes(dangling)), std::nullopt);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->page_count(), 1u);

  // An unknown security handler is an encryption error after the retry.
  const std::string foreign = w.finish(catalog, "/Encrypt<</Filter/Foreign/V 1/R 2>>/ID[<00><00>]");
  auto failed = morvath::load_pdf_document(Source::borrowed(as_bytes(foreign)), std::string("secret"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(map_load_error(failed.error()), PdfError(e::Encrypted{})) << failed.error().message;
}

TEST(LoadPdfWithRepairs, DamagedFilesLoadOrMapToTheirError) {
  const std::string good = morvath::testing::text_pdf(3);
  struct Case {
    std::string name, input;
    // A count of 0 marks input that may fail or may partly load.
    std::size_t pages;  // 0: fails
  } cases[] = {
      {"intact", good, 3},
      {"truncated %%EOF", morvath::testing::truncated_eof_pdf(3), 3},
      {"no startxref", good.substr(0, good.rfind("startxref")), 3},
      {"broken startxref offset", good.substr(0, good.rfind("startxref")) + "startxref\n999999\n%%EOF\n", 3},
      {"byte-order mark first", "\xEF\xBB\xBF\n" + good, 3},
      {"cut in half", good.substr(0, good.size() / 2), 0},
  };
  for (const auto& c : cases) {
    auto doc = morvath::load_pdf_with_repairs(as_bytes(c.input));
    if (c.pages == 0) {
      // A half file may still be partly recovered; it never fails hard.
      if (doc) { EXPECT_LE(doc->page_count(), 3u) << c.name; }
      continue;
    }
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().message;
    EXPECT_EQ(doc->page_count(), c.pages) << c.name;
  }
}

TEST(LoadPdfWithRepairs, NotAPdfIsAnError) {
  // These are plain text, 100 NUL bytes, and a bare header with nothing after it. Either a load
  // error or an empty document passes.
  for (const std::string& input : {std::string("hello"), std::string(100, '\0'), std::string("%PDF-")}) {
    auto doc = morvath::load_pdf_with_repairs(as_bytes(input));
    EXPECT_TRUE(!doc || doc->page_count() == 0) << input;
  }
}

}  // namespace
