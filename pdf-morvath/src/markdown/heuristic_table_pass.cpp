#include "markdown/heuristic_table_pass.h"

namespace morvath::markdown {

void run_heuristic_table_pass(const HeuristicPassContext&, const std::vector<TextItem>&, std::span<const std::size_t>) {}

void run_group_alignment_passes(const HeuristicPassContext&, std::span<const TextItem>, std::set<std::size_t>&,
                                std::span<const RegionBand>) {}

void run_ruling_rect_pass(const HeuristicPassContext&, std::span<const TextItem>, std::span<const PdfRect>,
                          std::span<const ChartRegion>, const LineTableDetector&) {}

void run_whole_page_alignment_pass(const HeuristicPassContext&, std::span<const TextItem>,
                                   std::span<const ChartRegion>, bool) {}

}  // namespace morvath::markdown
