#pragma once
// What the structure tree leaves for the later stages, keyed by page number:
// the role of each (page, marked-content id) pair and the tagged tables as
// rows of cells. Plain records, so that the passes reading them never reach
// the reader.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "structure/struct_role.h"

namespace morvath::structure {

// Page number to marked-content id to role; only pages with entries.
using McidRoleIndex = std::map<std::uint32_t, std::map<std::int64_t, StructRole>>;

struct StructCell {
  // (mcid, page number) pairs in tree order.
  std::vector<std::pair<std::int64_t, std::uint32_t>> refs;
  bool is_header = false;
};

using StructRow = std::vector<StructCell>;

struct StructTable {
  std::vector<StructRow> rows;
};

}  // namespace morvath::structure
