#pragma once
// What every DOCX pass over one part is given.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/docx/numbering.h"
#include "formats/docx/style_chains.h"
#include "formats/docx/styles.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "builders/assets.h"
#include "model/output_budget.h"

namespace converter {

// The running numbers of one numbering instance, per level 0..8.
struct ListCounters {
  std::array<std::uint64_t, numbering_level_count> values{};
  std::array<bool, numbering_level_count> started{};
  std::array<bool, numbering_level_count> restart{};
};

using DocxListCounters = std::unordered_map<std::uint64_t, ListCounters>;

// A related part (a chart, diagram data) as blocks, converted at its first
// reference; every reference places a copy.
struct DocxRelatedPart {
  std::vector<Block> blocks;
  std::uint64_t output_bytes = 0;  // blocks_output_bytes(blocks), charged at each reference
};

// By the kind of conversion and the part's name.
using DocxRelatedParts = std::unordered_map<std::string, DocxRelatedPart>;

struct DocxContext {
  std::string part_path;
  Package& package;
  Relationships relationships;
  const DocxStyleMap& styles;
  DocxStyleChains& style_chains;  // shared by the body and the notes
  const DocxNumbering& numbering;
  DocxListCounters& list_counters;  // shared by the body and the notes
  AssetStore& asset_store;
  DocxRelatedParts& related_parts;  // shared by the body and the notes
  OutputBudget& budget;
};

}  // namespace converter
