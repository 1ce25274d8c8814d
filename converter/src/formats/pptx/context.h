#pragma once
// What the shape, text and table code of one slide or notes slide reads and
// charges: the package and the part being converted, the shared stores and
// counters, and the layout and master of the slide.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "builders/assets.h"
#include "containers/package/charges_ahead_of_read.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "convert_error.h"
#include "formats/pptx/placeholders.h"
#include "model/output_budget.h"

namespace converter {

// Bytes of the parts parsed, repeats included: every listed slide before
// the first is read, so that a slide listed a million times is refused at
// once, and each parse of a kept part a frame draws.
class PptxPartCharges {
 public:
  explicit PptxPartCharges(std::uint64_t limit) : limit_(limit) {}
  Result<void> charge(std::uint64_t bytes);
  // Charges one parse of an entry about to be parsed, at what the package
  // knows of its size (entry_charge_size); nothing for an entry the archive
  // lacks.
  Result<void> charge_entry(const Package& package, std::string_view path);
  // After a read of the entry: what the parses charged before it owe, when
  // the entry held more than it declares.
  Result<void> settle_entry(const Package& package, std::string_view path);

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  ChargesAheadOfRead ahead_;
};

// A chart or diagram data part as blocks, converted at its first frame;
// every frame that draws it places a copy. By the kind of conversion and the
// part's name.
struct PptxRelatedPart {
  std::vector<Block> blocks;
  std::uint64_t output_bytes = 0;  // blocks_output_bytes(blocks), charged at each frame
  bool found = false;              // the part is there (it may not parse)
};
using PptxRelatedParts = std::map<std::string, PptxRelatedPart, std::less<>>;

struct PptxContext {
  Package& package;
  const Relationships& relationships;
  const std::string& part_path;
  AssetStore& assets;
  const PptxListStyle& default_levels;
  std::uint64_t& list_counter;
  const std::map<std::string, std::string, std::less<>>& slide_anchors;
  const PptxLayout* layout = nullptr;
  const PptxMaster* master = nullptr;
  PptxPartCharges& charges;
  OutputBudget& budget;
  PptxRelatedParts& related_parts;  // shared by every slide and notes part
};

}  // namespace converter
