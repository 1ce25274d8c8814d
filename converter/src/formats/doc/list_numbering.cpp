/*
 * Gives one list paragraph its number and, when it differs from the plain marker, its label,
 * advancing counters that persist across the whole document. Counters are keyed by the override's
 * lsid, so overrides naming the same list share one sequence. The seen set marks the first use of
 * each ilfo and level, so a start override applies only once. After each number the deeper levels
 * may be reset, and the number text is then rendered from the current counters.
 */
#include "formats/doc/list_numbering.h"

#include <algorithm>
#include <limits>

#include "model/list_numbers.h"

namespace converter {

DocListNumber doc_next_list_number(DocListCounters& counters, std::uint16_t ilfo, const DocListOverride& ov,
                                   std::uint32_t ilvl) {
  const unsigned level = std::min<std::uint32_t>(ilvl, 8);
  // The same key layout as seen's; ilvl is clamped to 8 first.
  const bool first = counters.seen.insert((std::uint32_t{ilfo} << 4) | level).second;
  auto& entry = counters.counters[ov.lsid];
  DocListNumber out;
  if (first && ov.start_overrides[level]) {
    out.number = *ov.start_overrides[level];
  } else if (entry[level].set) {
    const std::uint64_t v = entry[level].value;
    // Stays at the maximum instead of wrapping to 0.
    out.number = v == std::numeric_limits<std::uint64_t>::max() ? v : v + 1;
  } else {
    out.number = ov.levels[level].start;
  }
  entry[level] = {out.number, true};
  if (ilvl < 8) {
    for (unsigned k = level + 1; k < 9; ++k) {
      const DocListLevel& deeper = ov.levels[k];
      // A deeper level with no_restart set keeps its count while this level is at or above its
      // restart_limit; any other deeper level is cleared so its next use restarts from its start.
      if (deeper.no_restart == 1 && level >= deeper.restart_limit) continue;
      entry[k].set = false;
    }
  }
  const DocListLevel& l = ov.levels[level];
  if (l.style == doc_no_number || !l.number_text || l.number_text->empty()) return out;
  std::string text;
  for (const DocNumberTextPiece& piece : *l.number_text) {
    if (!piece.is_level) {
      text += piece.literal;
      continue;
    }
    const unsigned k = std::min<unsigned>(piece.level, 8);
    std::uint8_t code = ov.levels[k].style;
    // Legal numbering, and levels without a number, are shown as decimal.
    if (l.legal || code == doc_no_number) code = static_cast<std::uint8_t>(ListStyle::Decimal);
    // A level not yet counted shows its start value.
    const std::uint64_t v = entry[k].set ? entry[k].value : ov.levels[k].start;
    append_list_number(text, static_cast<ListStyle>(code), v);
  }
  // The label is kept only when it differs from what the plain marker would show.
  if (text != list_marker_label(static_cast<ListStyle>(l.style), out.number)) out.label = std::move(text);
  return out;
}

}  // namespace converter
