#pragma once
// What the PowerPoint 97-2003 reader gathers while it walks the records of
// one document: slides and notes pages, the open text block, the masters'
// text styles and the counters that bound the work.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "builders/list_nesting.h"
#include "model/document.h"
#include "model/output_budget.h"

namespace converter {

// Tri-states: 0 off, 1 on, 2 unset.
inline constexpr std::uint8_t ppt_off = 0;
inline constexpr std::uint8_t ppt_on = 1;
inline constexpr std::uint8_t ppt_unset = 2;

struct PptParaRun {
  std::uint32_t count = 0;  // UTF-16 units covered
  std::uint16_t indent_level = 0;
  std::uint8_t bullet = ppt_unset;
};

struct PptCharRun {
  std::uint32_t count = 0;
  std::uint8_t bold = ppt_unset;
  std::uint8_t italic = ppt_unset;
};

struct PptMasterLevel {
  std::uint8_t bullet = ppt_unset;
  std::uint8_t bold = ppt_unset;
  std::uint8_t italic = ppt_unset;
};

// Text type to at most ten levels.
using PptTextMasterStyles = std::map<std::uint16_t, std::vector<PptMasterLevel>>;

// Entries that name the same master share its one parsed copy.
struct PptMasterStyles {
  std::uint32_t master_id = 0;  // compared as 32 bits, whatever its sign
  std::shared_ptr<const PptTextMasterStyles> levels;
};

struct PptSlide {
  std::vector<Block> blocks;
  bool linked = false;
  std::int32_t slide_id = 0;
  bool is_notes = false;
};

// The text of one shape or placeholder while its atoms are read.
struct PptTextBlock {
  std::u32string text;
  std::uint64_t utf16_length = 0;  // kept as text is appended
  std::optional<std::vector<PptParaRun>> para_runs;
  std::vector<PptCharRun> char_runs;
  std::uint8_t text_type = 1;
};

// What a persist object yielded the first time it was read: later
// references take this instead of walking the container again.
struct PptPersistOutcome {
  bool linked = false;
  std::int32_t slide_id = 0;
};

struct PptReader {
  std::vector<PptSlide> slides;
  std::vector<Block> blocks;
  std::vector<PendingListItem> pending_items;
  std::vector<PptMasterStyles> masters;
  std::unordered_map<std::uint32_t, std::size_t> master_by_id;  // first entry wins
  std::size_t master_index = 0;
  std::optional<PptTextBlock> text;
  std::uint64_t block_count = 0;
  std::uint64_t record_count = 0;
  bool in_notes = false;
  bool encrypted = false;
  bool read_notes = false;
  // Container offsets already walked (notes outcome kept for notes), and
  // the master index found for a slide offset.
  std::unordered_map<std::uint64_t, PptPersistOutcome> walked;
  std::unordered_map<std::uint64_t, std::size_t> slide_master;
  // Slides are charged as they are made. Records that overlap can make one
  // stream read as far more than its size, so what the atoms hold is
  // charged too, against a budget of the same size: a real stream reads
  // each atom once.
  OutputBudget* output = nullptr;
  OutputBudget* reading = nullptr;
  std::uint64_t output_charged = 0;
};

// Replaces the masters and their index by id.
void ppt_set_masters(PptReader& reader, std::vector<PptMasterStyles> masters);

// Moves the collected blocks into the slides when there are any, charging
// them to the output budget; past it they are left out and the walks stop.
void ppt_move_blocks_to_slide(PptReader& reader, bool linked, std::int32_t slide_id, bool is_notes);

// The output budget's failure once it has been passed, else success.
Result<void> ppt_output_status(const PptReader& reader);

}  // namespace converter
