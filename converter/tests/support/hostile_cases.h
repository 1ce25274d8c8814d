#pragma once
// Every hostile document of the test builders at the full size that once took
// minutes or gigabytes, for the hang guard and the hostile-input benchmark.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document_format.h"

namespace test_support {

struct HostileCase {
  enum class Outcome : std::uint8_t {
    Converts,     // slow path: the whole document converts
    OutputLimit,  // amplification: ResourceLimit max_output_bytes
    InputLimit,   // work past a budget of the input: ResourceLimit max_total_bytes
    ReadLimit,    // records read again past their budget: ResourceLimit max_read_bytes
    GridLimit,    // sheets listed past the grid: ResourceLimit max_grid_slots
    PageLimit,    // more items than one PDF page may hold: ResourceLimit max_page_items
    Unreadable,   // every listed part fails to read, each once: Malformed
  };
  std::string_view name;
  converter::DocumentFormat format;
  std::vector<std::uint8_t> (*make)();
  Outcome outcome;
  // Release-build seconds measured here at full size, for the record.
  double seconds;
};

std::span<const HostileCase> hostile_cases();

}  // namespace test_support
