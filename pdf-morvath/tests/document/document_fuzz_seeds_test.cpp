// Writes seed inputs for the document fuzz targets when KOLVEX_FUZZ_SEEDS
// is set: whole documents for the load, content streams for the raw scan.
#include "support/fuzz_seed_test.h"

namespace morvath::testing {
namespace {

TEST(DocumentFuzzSeeds, PdfLoad) { write_seeds("pdf_load", joined(small_document_seeds(), office_document_seeds())); }

TEST(DocumentFuzzSeeds, RawScan) { write_seeds("raw_scan", content_stream_seeds()); }

}  // namespace
}  // namespace morvath::testing
