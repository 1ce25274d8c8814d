#pragma once
// Numbers of list paragraphs, counted per list across the whole document,
// and the label of a level whose number text is not the plain marker.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "formats/doc/list_tables.h"

namespace converter {

struct DocListCounters {
  struct Entry {
    std::uint64_t value = 0;
    bool set = false;
  };
  std::unordered_map<std::int32_t, std::array<Entry, 9>> counters;
  std::unordered_set<std::uint32_t> seen;  // ilfo << 4 | level
};

struct DocListNumber {
  std::uint64_t number = 0;
  std::optional<std::string> label;
};

DocListNumber doc_next_list_number(DocListCounters& counters, std::uint16_t ilfo, const DocListOverride& ov,
                                   std::uint32_t ilvl);

}  // namespace converter
