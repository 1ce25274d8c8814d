#pragma once
// Character and paragraph property runs from the bin tables and their
// 512-byte formatted disk pages.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "formats/doc/fib.h"
#include "formats/doc/sprms.h"

namespace converter {

struct DocPropertyRun {
  ByteView grpprl;  // character runs: a view into "WordDocument"
  // Paragraph runs: the PAPX applied to defaults, shared by the runs that
  // name the same PAPX; null for character runs and runs without one.
  std::shared_ptr<const DocParagraphProps> props;
  std::uint16_t istd = 0;
  std::uint32_t fc_start = 0;
  std::uint32_t fc_end = 0;
};

// The runs of the bin table at the FIB offset, in page order; paragraph
// runs read sprmPHugePapx from `data`.
std::vector<DocPropertyRun> doc_read_bin_table(const DocFib& fib, ByteView table, std::uint32_t fib_offset,
                                               bool paragraphs, ByteView data);

// Stable sort by fc_start.
void doc_sort_runs(std::vector<DocPropertyRun>& runs);

// The last run whose fc_start <= fc, when fc lies before its fc_end.
const DocPropertyRun* doc_run_at(const std::vector<DocPropertyRun>& runs, std::uint32_t fc);

}  // namespace converter
