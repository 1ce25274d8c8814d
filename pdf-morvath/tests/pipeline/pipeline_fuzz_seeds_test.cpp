// Writes seed inputs for the pipeline fuzz target when KOLVEX_FUZZ_SEEDS is
// set: whole documents of every shape.
#include "support/fuzz_seed_test.h"

namespace morvath::testing {
namespace {

TEST(PipelineFuzzSeeds, ProcessPdf) {
  write_seeds("process_pdf", joined(small_document_seeds(), office_document_seeds()));
}

}  // namespace
}  // namespace morvath::testing
