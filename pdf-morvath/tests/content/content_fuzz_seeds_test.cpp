// Writes seed inputs for the content fuzz targets when KOLVEX_FUZZ_SEEDS is
// set: content streams for the tokenizer and the page interpreter, whole
// documents for the extraction and the form-field walk.
#include <gtest/gtest.h>

#include "support/fuzz_seed_test.h"

namespace morvath::testing {
namespace {

TEST(ContentFuzzSeeds, ContentTokenizer) { write_seeds("content_tokenizer", content_stream_seeds()); }

TEST(ContentFuzzSeeds, PageContent) { write_seeds("page_content", content_stream_seeds()); }

TEST(ContentFuzzSeeds, ExtractDocument) {
  write_seeds("extract_document", joined(small_document_seeds(), office_document_seeds()));
}

TEST(ContentFuzzSeeds, FormFields) { write_seeds("form_fields", small_document_seeds()); }

}  // namespace
}  // namespace morvath::testing
