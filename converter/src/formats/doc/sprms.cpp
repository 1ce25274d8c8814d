/*
 * Interprets grpprls. doc_apply_pap_sprms folds paragraph and table sprms into DocParagraphProps,
 * and for 0x6646 follows one level into the "Data" stream. doc_chp_toggles updates bold, italic
 * and strike using style-relative toggle values, and doc_merge_paragraph_props lays set fields
 * over a base. A table definition is shared between runs, so every sprm that changes one copies it
 * first, leaving other holders unchanged.
 */
#include "formats/doc/sprms.h"

#include <algorithm>
#include <limits>

#include "base/little_endian.h"

namespace converter {
namespace {

// Any non-zero operand counts as on.
std::uint8_t tri(std::uint8_t operand) { return operand != 0 ? flag_on : flag_off; }

void apply_table_def(ByteView op, DocParagraphProps& props) {
  // op starts with the 16-bit size the walk has already used.
  if (op.size() < 3) return;
  // The cell count sits at op[2], after the 2-byte size. More than 63 cells makes the sprm
  // ignored.
  const unsigned itc_mac = op[2];
  if (itc_mac > 63) return;
  auto def = std::make_shared<DocTableDef>();
  const std::size_t edges_at = 3;
  // The operand must hold itc_mac + 1 edges. Example: 2 cells need 3 + 6 = 9 bytes.
  if (op.size() < edges_at + 2 * (itc_mac + 1)) return;
  def->cell_edges.reserve(itc_mac + 1);
  for (unsigned i = 0; i <= itc_mac; ++i) {
    def->cell_edges.push_back(static_cast<std::int16_t>(kolvex::le_u16(op.data() + edges_at + 2 * i)));
  }
  def->cell_merges.resize(itc_mac);
  const std::size_t tcs_at = edges_at + 2 * (itc_mac + 1);
  for (unsigned k = 0; k < itc_mac; ++k) {
    // Each cell has a 20-byte descriptor after the edges, with flags in its first 16 bits. A
    // missing descriptor leaves that cell's merge flags false. Example: 0x0060 gives (0x60 >> 5) &
    // 3 = 3, which restarts a vertical merge.
    const auto tcgrf = kolvex::le_u16_at(op, tcs_at + 20 * std::size_t{k});
    if (!tcgrf) continue;
    DocCellMerge& m = def->cell_merges[k];
    m.horizontal_first = (*tcgrf & 2) != 0;
    m.horizontal_merged = (*tcgrf & 3) == 1;
    m.vertical_restart = ((*tcgrf >> 5) & 3) == 3;
    m.vertical_merged = ((*tcgrf >> 5) & 3) == 1;
  }
  // The header flag is carried over from any earlier definition, so 0x3404 takes effect whether it
  // comes before or after 0xD608.
  def->header = props.table_def && props.table_def->header;
  props.table_def = std::move(def);
}

void apply_vert_merge(ByteView op, DocParagraphProps& props) {
  if (op.size() < 3 || !props.table_def) return;
  // op[0] is the length byte the walk counted, so the cell index is op[1] and the merge value is
  // op[2].
  const unsigned itc = op[1];
  if (itc >= props.table_def->cell_merges.size()) return;
  auto def = std::make_shared<DocTableDef>(*props.table_def);
  def->cell_merges[itc].vertical_merged = op[2] == 1;
  def->cell_merges[itc].vertical_restart = op[2] == 3;
  props.table_def = std::move(def);
}

void apply_table_header(std::uint8_t operand, DocParagraphProps& props) {
  if (props.table_def) {
    // An unchanged flag returns early and avoids copying the definition.
    if (props.table_def->header == (operand != 0)) return;
    auto def = std::make_shared<DocTableDef>(*props.table_def);
    def->header = operand != 0;
    props.table_def = std::move(def);
  } else if (operand != 0) {
    auto def = std::make_shared<DocTableDef>();
    def->header = true;
    props.table_def = std::move(def);
  }
}

}  // namespace

void doc_apply_pap_sprms(ByteView grpprl, const ByteView* data, DocParagraphProps& props) {
  doc_walk_sprms(grpprl, [&](std::uint16_t sprm, ByteView op) {
    switch (sprm) {
      case 0x2416: props.in_table = tri(op[0]); break;
      case 0x2417: props.ttp = tri(op[0]); break;
      case 0x244B: props.inner_cell = tri(op[0]); break;
      case 0x244C: props.inner_ttp = tri(op[0]); break;
      case 0x260A: props.ilvl = op[0]; break;
      case 0x2640:
        // An operand below 9 marks a heading, and the level is stored plus one. Example: operand 0
        // gives outline level 1.
        props.outline_heading = op[0] < 9 ? flag_on : flag_off;
        props.outline_level = static_cast<std::uint8_t>(op[0] + 1);
        break;
      case 0x460B: props.ilfo = kolvex::le_u16(op.data()); break;
      case 0x6649: props.itap = static_cast<std::int32_t>(kolvex::le_u32(op.data())); break;
      // Adds a signed delta to itap, clamped to the int32 range. Without an earlier itap the delta
      // becomes the value. Example: itap 2 and delta -1 give 1.
      case 0x664A: {
        const auto d = static_cast<std::int32_t>(kolvex::le_u32(op.data()));
        if (props.itap) {
          const std::int64_t sum = std::int64_t{*props.itap} + d;
          props.itap = static_cast<std::int32_t>(std::clamp<std::int64_t>(
              sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        } else {
          props.itap = d;
        }
        break;
      }
      // The operand is an offset into "Data", where a 16-bit cb precedes cb bytes of grpprl. The
      // nested call gets no data, so it cannot recurse again.
      case 0x6646: {
        if (!data) break;
        const std::uint32_t offset = kolvex::le_u32(op.data());
        const auto cb = kolvex::le_u16_at(*data, offset);
        if (!cb || !kolvex::fits(*data, std::uint64_t{offset} + 2, *cb)) break;
        doc_apply_pap_sprms(data->subspan(std::size_t{offset} + 2, *cb), nullptr, props);
        break;
      }
      case 0xD608: apply_table_def(op, props); break;
      case 0xD62B: apply_vert_merge(op, props); break;
      case 0x3404: apply_table_header(op[0], props); break;
      default: break;
    }
  });
}

TextFlags doc_chp_toggles(ByteView grpprl, TextFlags current, TextFlags style) {
  if (grpprl.size() < 2) return current;
  doc_walk_sprms(grpprl, [&](std::uint16_t sprm, ByteView op) {
    std::uint8_t* flag = nullptr;
    std::uint8_t style_flag = 0;
    switch (sprm) {
      case 0x0835: flag = &current.bold; style_flag = style.bold; break;
      case 0x0836: flag = &current.italic; style_flag = style.italic; break;
      case 0x0837: flag = &current.strike; style_flag = style.strike; break;
      default: return;
    }
    const std::uint8_t v = op[0];
    // 0 and 1 set the flag directly, 0x80 takes the style's value, and 0x81 takes its inverse;
    // other values leave the flag alone. Example: style bold 1 with 0x81 gives 0.
    if (v == 0 || v == 1) {
      *flag = v;
    } else if (v == 0x80) {
      *flag = style_flag;
    } else if (v == 0x81) {
      *flag = static_cast<std::uint8_t>(style_flag ^ 1);
    }
  });
  return current;
}

// Every set overlay field replaces the base's, including an ilvl of 0. Outline heading and level
// always move together.
DocParagraphProps doc_merge_paragraph_props(DocParagraphProps base, DocParagraphProps overlay) {
  DocParagraphProps out = std::move(base);
  if (overlay.table_def) out.table_def = std::move(overlay.table_def);
  if (overlay.itap) out.itap = overlay.itap;
  if (overlay.ilfo) out.ilfo = overlay.ilfo;
  if (overlay.ilvl) out.ilvl = overlay.ilvl;
  if (overlay.outline_heading != flag_unset) {
    out.outline_heading = overlay.outline_heading;
    out.outline_level = overlay.outline_level;
  }
  if (overlay.in_table != flag_unset) out.in_table = overlay.in_table;
  if (overlay.ttp != flag_unset) out.ttp = overlay.ttp;
  if (overlay.inner_cell != flag_unset) out.inner_cell = overlay.inner_cell;
  if (overlay.inner_ttp != flag_unset) out.inner_ttp = overlay.inner_ttp;
  return out;
}

}  // namespace converter
