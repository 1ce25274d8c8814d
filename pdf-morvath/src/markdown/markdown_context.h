#pragma once
// The document-level facts the Markdown assembly reads besides the items
// and shapes: what the extraction, the structure tree, the running-item pass
// and the chart search found.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "extract/region_box.h"
#include "structure/struct_records.h"

namespace morvath {

// Page number to the chart regions found on it; pages without any have no entry.
using ChartRegions = std::map<std::uint32_t, std::vector<ChartRegion>>;

struct MarkdownContext {
  std::map<std::uint32_t, float> word_gap_ratios;
  std::vector<structure::StructTable> struct_tables;
  std::optional<structure::McidRoleIndex> mcid_roles;
  // Pages from which a running item was removed.
  std::set<std::uint32_t> page_number_pages;
  // One per item handed to the assembly, in the same order; items past the
  // end count as kept. Absent: the assembly finds the running items itself.
  std::optional<std::vector<bool>> removal_flags;
  // Absent: the assembly looks for charts itself.
  std::optional<ChartRegions> chart_regions;
  std::uint32_t page_count = 0;
};

}  // namespace morvath
