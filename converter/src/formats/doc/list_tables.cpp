/*
 * Parses list definitions and list format overrides from the table stream and merges them into one
 * DocListOverride per ilfo. doc_read_list_overrides first reads the LSTF records and the LVL
 * records that follow the LST block, keyed by lsid. Then, for each LFO, it copies the matching
 * list's levels and applies the override levels found after the LFO array. Both passes use
 * doc_parse_lvl, which returns the offset after each LVL, so records are read strictly one after
 * another.
 */
#include "formats/doc/list_tables.h"

#include <algorithm>

#include "base/text/utf8.h"
#include "base/little_endian.h"

namespace converter {
namespace {

// Any nfc not listed here becomes style 1.
std::uint8_t style_of_nfc(std::uint8_t nfc) {
  switch (nfc) {
    case 1: return 5;   // upper roman
    case 2: return 4;   // lower roman
    case 3: return 3;   // upper letter
    case 4: return 2;   // lower letter
    case 23: return 0;  // bullet
    case 255: return doc_no_number;
    default: return 1;  // decimal
  }
}

}  // namespace

std::optional<DocParsedLevel> doc_parse_lvl(ByteView range, std::size_t offset) {
  if (!kolvex::fits(range, offset, 28)) return std::nullopt;
  const std::uint8_t* lvlf = range.data() + offset;
  DocParsedLevel out;
  DocListLevel& level = out.level;
  level.start = kolvex::le_u32(lvlf);
  level.style = style_of_nfc(lvlf[4]);
  level.legal = (lvlf[5] & 0x04) != 0;
  level.no_restart = (lvlf[5] & 0x08) != 0 ? 1 : 0;
  bool placeholder[256] = {};
  // Bytes 6 to 14 hold the 1-based number-text positions that hold level numbers; a zero ends the
  // list.
  for (int i = 6; i <= 14 && lvlf[i] != 0; ++i) placeholder[lvlf[i]] = true;
  level.restart_limit = lvlf[26];
  // The number text follows the 28-byte fixed part and two blocks whose lengths sit at bytes 24
  // and 25.
  const std::size_t text_at = offset + 28 + std::size_t{lvlf[24]} + lvlf[25];
  const auto cch = kolvex::le_u16_at(range, text_at);
  if (!cch) return std::nullopt;
  // Bullet and no-number levels keep no number text, but next still moves past it.
  if (level.style != 0 && level.style != doc_no_number) {
    DocNumberText text;
    for (std::size_t j = 0; j < *cch; ++j) {
      const auto unit = kolvex::le_u16_at(range, text_at + 2 + 2 * j);
      if (!unit) return std::nullopt;
      const char32_t u = *unit;
      // A unit below 9 at a placeholder position becomes a reference to that level's number.
      if (u < 9 && j + 1 < 256 && placeholder[j + 1]) {
        text.push_back({true, static_cast<std::uint8_t>(u), {}});
        continue;
      }
      // Surrogates and control characters are dropped.
      if ((u >= 0xD800 && u <= 0xDFFF) || u < 0x20 || (u >= 0x7F && u <= 0x9F)) continue;
      // Consecutive literal characters merge into one piece.
      if (text.empty() || text.back().is_level) text.push_back({});
      kolvex::append_utf8(text.back().literal, u);
    }
    if (!text.empty()) level.number_text = std::make_shared<const DocNumberText>(std::move(text));
  }
  out.next = text_at + 2 + 2 * std::size_t{*cch};
  return out;
}

std::unordered_map<std::uint16_t, DocListOverride> doc_read_list_overrides(const DocFib& fib, ByteView table) {
  std::unordered_map<std::int32_t, std::array<DocListLevel, 9>> lists;
  const DocFcLcb lst = fib.fc_lcb(fib::plf_lst);
  if (lst.lcb && *lst.lcb != 0 && kolvex::fits(table, lst.fc, 2)) {
    const ByteView range = table.subspan(lst.fc);
    const unsigned c_lst = *kolvex::le_u16_at(range, 0);
    struct Lstf {
      std::int32_t lsid;
      bool simple;
    };
    std::vector<Lstf> lstfs;
    bool complete = true;
    for (unsigned i = 0; i < c_lst; ++i) {
      // Each LSTF is 28 bytes and follows the 2-byte count; if any of them is cut off, no levels
      // are read at all.
      const std::size_t at = 2 + 28 * std::size_t{i};
      if (!kolvex::fits(range, at, 28)) {
        complete = false;
        break;
      }
      lstfs.push_back({static_cast<std::int32_t>(kolvex::le_u32(range.data() + at)), (range[at + 26] & 1) != 0});
    }
    if (complete) {
      // The LVL records begin just past the LST block, lcb bytes into the range.
      std::size_t offset = *lst.lcb;
      for (const Lstf& lstf : lstfs) {
        std::array<DocListLevel, 9> levels;
        const int count = lstf.simple ? 1 : 9;
        bool ok = true;
        for (int k = 0; k < count; ++k) {
          auto parsed = doc_parse_lvl(range, offset);
          if (!parsed) {
            ok = false;
            break;
          }
          offset = parsed->next;
          levels[k] = std::move(parsed->level);
        }
        // A bad LVL stops reading further lists; the lists already read are kept.
        if (!ok) break;
        if (lstf.simple) levels.fill(levels[0]);
        lists[lstf.lsid] = std::move(levels);
      }
    }
  }

  std::unordered_map<std::uint16_t, DocListOverride> overrides;
  const DocFcLcb lfo = fib.fc_lcb(fib::plf_lfo);
  if (!lfo.lcb || !kolvex::fits(table, lfo.fc, *lfo.lcb) || *lfo.lcb < 4) return overrides;
  const ByteView range = table.subspan(lfo.fc, *lfo.lcb);
  const std::uint64_t lfo_mac = *kolvex::le_u32_at(range, 0);
  // lfo_mac may not exceed the 16-byte records that fit after the 4-byte count.
  if (lfo_mac > (range.size() - 4) / 16) return overrides;
  // The override levels follow the LFO array in the same order as the LFOs.
  std::size_t offset = 4 + 16 * lfo_mac;
  // Paragraphs name overrides with 16 bits; later ones are never used.
  const std::uint64_t usable = std::min<std::uint64_t>(lfo_mac, 0xFFFF);
  for (std::uint64_t i = 0; i < usable; ++i) {
    const std::uint8_t* rec = range.data() + 4 + 16 * i;
    const auto lsid = static_cast<std::int32_t>(kolvex::le_u32(rec));
    const unsigned clfolvl = rec[12];
    const auto ilfo = static_cast<std::uint32_t>(i + 1);
    DocListOverride ov;
    if (auto it = lists.find(lsid); it != lists.end()) {
      ov.levels = it->second;
      ov.lsid = lsid;
    } else {
      // An override whose list is unknown keeps default levels under an identity of its own.
      ov.lsid = doc_unmatched_lsid(ilfo);
    }
    // Each LFO's override data opens with 4 bytes that are skipped.
    if (kolvex::fits(range, offset, 4)) {
      offset += 4;
      for (unsigned k = 0; k < clfolvl && kolvex::fits(range, offset, 8); ++k) {
        const std::uint32_t start_at = kolvex::le_u32(range.data() + offset);
        const std::uint8_t bits = range[offset + 4];
        offset += 8;
        const unsigned ilvl = bits & 0x0F;
        const bool f_start_at = (bits & 0x10) != 0;
        // An 8-byte LFOLVL with bit 0x20 set is followed by a full LVL.
        if (bits & 0x20) {
          auto parsed = doc_parse_lvl(range, offset);
          if (!parsed) break;
          offset = parsed->next;
          // An LVL with an out-of-range ilvl is still parsed, so that offset stays in step.
          if (ilvl >= 9) continue;
          if (f_start_at) ov.start_overrides[ilvl] = parsed->level.start;
          ov.levels[ilvl] = std::move(parsed->level);
        } else if (f_start_at && ilvl < 9) {
          ov.levels[ilvl].start = start_at;
          ov.start_overrides[ilvl] = start_at;
        }
      }
    }
    overrides[static_cast<std::uint16_t>(ilfo)] = std::move(ov);
  }
  return overrides;
}

}  // namespace converter
