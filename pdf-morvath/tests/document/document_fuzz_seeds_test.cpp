// Writes seed inputs for the document fuzz targets when KOLVEX_FUZZ_SEEDS
// is set: whole documents for the load, content streams for the raw scan.
#include "document/load_with_repairs.h"
#include "support/fuzz_seed_test.h"

namespace morvath::testing {
namespace {

TEST(DocumentFuzzSeeds, PdfLoad) {
  const NamedSeeds seeds = joined(small_document_seeds(), office_document_seeds());
  // Each loads and has pages, so the fuzzer starts past the load.
  for (const auto& [name, bytes] : seeds) {
    const auto document = load_pdf_with_repairs(kolvex::as_bytes(bytes));
    EXPECT_TRUE(document && document->page_count() > 0) << name;
  }
  write_seeds("pdf_load", seeds);
}

TEST(DocumentFuzzSeeds, RawScan) { write_seeds("raw_scan", content_stream_seeds()); }

}  // namespace
}  // namespace morvath::testing
