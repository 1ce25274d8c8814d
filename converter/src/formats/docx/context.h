#pragma once
// What every DOCX pass over one part is given.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "formats/docx/numbering.h"
#include "formats/docx/style_chains.h"
#include "formats/docx/styles.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "builders/assets.h"

namespace converter {

// The running numbers of one numbering instance, per level 0..8.
struct ListCounters {
  std::array<std::uint64_t, numbering_level_count> values{};
  std::array<bool, numbering_level_count> started{};
  std::array<bool, numbering_level_count> restart{};
};

using DocxListCounters = std::unordered_map<std::uint64_t, ListCounters>;

struct DocxContext {
  std::string part_path;
  Package& package;
  Relationships relationships;
  const DocxStyleMap& styles;
  DocxStyleChains& style_chains;  // shared by the body and the notes
  const DocxNumbering& numbering;
  DocxListCounters& list_counters;  // shared by the body and the notes
  AssetStore& asset_store;
};

}  // namespace converter
