#pragma once
// What the body builder reads (the decoded text, runs, styles, lists and
// notes) and what it keeps from one story to the next (numbering, pictures).

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "builders/assets.h"
#include "formats/doc/doc_text.h"
#include "formats/doc/list_numbering.h"
#include "formats/doc/list_tables.h"
#include "formats/doc/notes.h"
#include "formats/doc/piece_table.h"
#include "formats/doc/property_runs.h"
#include "formats/doc/style_sheet.h"
#include "model/output_budget.h"

namespace converter {

struct DocContext {
  DocText text;
  std::vector<DocPropertyRun> chpx_runs;  // sorted by fc_start
  std::vector<DocPropertyRun> papx_runs;  // sorted by fc_start
  DocStyleSheet styles;
  std::vector<DocPrc> prcs;
  std::vector<DocPiece> pieces;  // for each piece its Prc index
  ByteView data;                 // the "Data" stream, empty when absent
  std::unordered_map<std::uint16_t, DocListOverride> list_overrides;
  std::unordered_map<std::size_t, DocNoteId> note_refs;  // text index -> note
  AssetStore assets;
  // The picture found at each PICF offset (none: no picture), so that a
  // picture referenced many times is searched for once.
  std::unordered_map<std::uint32_t, std::optional<std::size_t>> pictures;
  DocListCounters counters;
  OutputBudget* budget = nullptr;
};

}  // namespace converter
