#pragma once
// The reading state of one OpenDocument conversion, shared by every element
// reader: styles, package, assets, collected notes and numbering counters.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/odf/styles.h"
#include "model/document.h"
#include "containers/package/package.h"
#include "builders/assets.h"
#include "model/output_budget.h"

namespace converter {

// The current numbers of the ten outline levels; a level's number counts
// only while it is set.
struct OdfOutlineCounters {
  std::array<std::uint64_t, 10> value{};
  std::array<bool, 10> set{};
};

struct OdfContext {
  OdfContext(const OdfStyles& styles_, Package& package_, AssetStore& assets_, OutputBudget& budget_)
      : styles(styles_), package(package_), assets(assets_), budget(budget_) {}

  const OdfStyles& styles;
  Package& package;
  AssetStore& assets;
  OutputBudget& budget;
  std::vector<Footnote> footnotes;  // in the order the notes finish
  // Next number by (list style name, nesting level).
  std::map<std::pair<std::string, std::uint64_t>, std::uint64_t> list_counters_by_style;
  // Next number by the xml:id of a list.
  std::unordered_map<std::string, std::uint64_t> list_counters_by_id;
  OdfOutlineCounters outline_counters;
  // Notes met so far, the nested ones included: numbers the notes without
  // an id, each taking its number before its body is read.
  std::uint64_t notes_met = 0;
  // The LaTeX of each formula sub-document read so far, by part name;
  // charged again at every frame that shows it.
  std::unordered_map<std::string, std::optional<std::string>> formula_parts;
};

}  // namespace converter
