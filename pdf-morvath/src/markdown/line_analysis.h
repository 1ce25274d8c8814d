#pragma once
// The repairs and measurements made on a document's lines before they are
// written: drop capitals and split headings joined, the paragraph gap, short
// and bold lines, the heading pass.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "extract/text_line.h"
#include "markdown/line_conversion.h"

namespace morvath::markdown {

struct LineAnalysis {
  float body_size = 12.0f;
  // Line size x 10, truncated, to the number of lines of that size.
  std::unordered_map<std::int32_t, std::size_t> size_histogram;
  std::size_t histogram_total = 0;
  // The processed lines; every index below refers to them.
  std::vector<TextLine> lines;
  // Distinct, largest first; only the first heading_size_count are known sizes.
  std::vector<float> heading_sizes;
  std::size_t heading_size_count = 0;
  // A larger baseline distance separates paragraphs.
  float gap_limit = 0;
  std::unordered_set<std::size_t> short_lines;
  std::unordered_set<std::size_t> bold_run_lines;
  std::unordered_map<std::size_t, std::size_t> heading_map;
  // Structure heading levels too common to be trusted.
  std::unordered_set<std::size_t> frequent_role_levels;
};

struct LineAnalysisInput {
  std::optional<float> body_size_override;
  const PageChartRegions* chart_regions = nullptr;
  const StructIndex* struct_index = nullptr;
  const ChartRegionTest* in_chart_region = nullptr;
  // Leaves bold titles split over several lines as they are.
  bool keep_split_bold_titles = false;
};

LineAnalysis analyse_lines(std::vector<TextLine> lines, const LineAnalysisInput& input);

// '2.1 Scope', '10.2.3 Results', '1.2. Scope': a dotted number of two or
// more groups, a space, then a word.
bool parse_section_number(std::string_view text);

// MV_NO_MERGE present with a valid UTF-8 value.
bool bold_title_merge_disabled();

}  // namespace morvath::markdown
