#pragma once
// Property modifiers (sprms): the walk over a grpprl with its operand sizes,
// the paragraph and table properties the reader keeps, and the character
// toggles.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "base/little_endian.h"
#include "model/inlines.h"

namespace converter {

struct DocCellMerge {
  bool horizontal_first = false;
  bool horizontal_merged = false;
  bool vertical_restart = false;
  bool vertical_merged = false;
};

struct DocTableDef {
  std::vector<std::int16_t> cell_edges;  // one more than the cells
  std::vector<DocCellMerge> cell_merges;
  bool header = false;
};

// Tri-state fields hold flag_off, flag_on or flag_unset.
struct DocParagraphProps {
  // Shared: runs of one PAPX and rows copied from it refer to one definition.
  std::shared_ptr<const DocTableDef> table_def;
  std::optional<std::int32_t> itap;
  std::optional<std::uint16_t> ilfo;
  std::optional<std::uint8_t> ilvl;
  std::uint8_t outline_heading = flag_unset;
  std::uint8_t outline_level = 0;
  std::uint8_t in_table = flag_unset;
  std::uint8_t ttp = flag_unset;
  std::uint8_t inner_cell = flag_unset;
  std::uint8_t inner_ttp = flag_unset;
};

// Calls visit(sprm, operand) for each sprm whose operand lies inside the
// grpprl; stops at the first that does not.
template <class Visit>
void doc_walk_sprms(ByteView grpprl, Visit&& visit) {
  std::size_t pos = 0;
  while (grpprl.size() - pos >= 2) {
    const std::uint16_t sprm = kolvex::le_u16(grpprl.data() + pos);
    const std::size_t after = pos + 2;
    const std::size_t left = grpprl.size() - after;
    std::size_t size = 0;
    switch (sprm >> 13) {
      case 0: case 1: size = 1; break;
      case 2: case 4: case 5: size = 2; break;
      case 3: size = 4; break;
      case 7: size = 3; break;
      default:  // 6: variable length
        if (sprm == 0xD608) {
          if (left < 2) {
            pos = after;
            continue;
          }
          size = std::size_t{kolvex::le_u16(grpprl.data() + after)} + 1;
        } else {
          size = left == 0 ? 0 : static_cast<std::size_t>(grpprl[after]) + 1;
        }
        break;
    }
    if (size > left) return;
    visit(sprm, grpprl.subspan(after, size));
    pos = after + size;
  }
}

// Applies the paragraph and table sprms; `data` is the "Data" stream for
// sprmPHugePapx, or empty in nested walks and style sheets.
void doc_apply_pap_sprms(ByteView grpprl, const ByteView* data, DocParagraphProps& props);

// bold, italic, strike and a fourth flag the toggles never change.
TextFlags doc_chp_toggles(ByteView grpprl, TextFlags current, TextFlags style);

// Each field of the overlay unless it is unset.
DocParagraphProps doc_merge_paragraph_props(DocParagraphProps base, DocParagraphProps overlay);

}  // namespace converter
