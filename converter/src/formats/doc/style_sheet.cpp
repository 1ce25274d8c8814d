/*
 * Reads the style sheet and resolves inheritance. doc_read_raw_styles parses each style entry into
 * a DocStyle of views keyed by istd. doc_resolve_styles follows each style's istd_base chain until
 * it meets a resolved style, a cycle, a missing slot or 0xFFF. It then applies the chain from base
 * to top, memoizing every level, so a shared base is resolved only once.
 */
#include "formats/doc/style_sheet.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/little_endian.h"
#include "base/text/utf16.h"

namespace converter {

std::unordered_map<std::uint16_t, DocStyle> doc_read_raw_styles(const DocFib& fib, ByteView table) {
  std::unordered_map<std::uint16_t, DocStyle> raw;
  if (fib.word.size() < 170) return raw;
  const DocFcLcb at = fib.fc_lcb(fib::stshf);
  // The header begins with its own size, then the style count at offset 2 and the fixed entry size
  // at offset 4.
  if (!at.lcb || !kolvex::fits(table, at.fc, *at.lcb) || *at.lcb < 6) return raw;
  const ByteView stsh = table.subspan(at.fc, *at.lcb);
  const std::size_t cb_stshi = *kolvex::le_u16_at(stsh, 0);
  const unsigned cstd = *kolvex::le_u16_at(stsh, 2);
  const std::size_t base_in_file = *kolvex::le_u16_at(stsh, 4);
  // A fixed size below 11 is treated as 10. Example: 0 gives 10.
  const std::size_t base = base_in_file >= 11 ? base_in_file : 10;
  // The first entry follows the 2-byte size word and the header.
  std::size_t pos = cb_stshi + 2;
  for (unsigned istd = 0; istd < cstd; ++istd) {
    if (pos > stsh.size() || stsh.size() - pos < 2) break;
    const std::size_t cb_std = *kolvex::le_u16_at(stsh, pos);
    pos += 2;
    // An empty slot is skipped, with pos already past its size word.
    if (cb_std == 0) continue;
    // An entry that overruns the sheet stops reading all later styles.
    if (cb_std > stsh.size() - pos) break;
    const ByteView std_bytes = stsh.subspan(pos, cb_std);
    pos += cb_std;
    // An entry too short to hold its name length is dropped, with pos already past it.
    if (cb_std < 4 || cb_std < base || cb_std - base < 2) continue;
    DocStyle style;
    style.sti = *kolvex::le_u16_at(std_bytes, 0) & 0x0FFF;
    const std::uint16_t w2 = *kolvex::le_u16_at(std_bytes, 2);
    // The low 4 bits select a paragraph style when they equal 1, and the upper 12 bits give the
    // base istd.
    style.is_paragraph = (w2 & 0x0F) == 1;
    style.istd_base = static_cast<std::uint16_t>(w2 >> 4);
    const unsigned cupx = cb_std >= 6 ? (*kolvex::le_u16_at(std_bytes, 4) & 0x0F) : 0;
    // The name is cch UTF-16 units after a 2-byte count at base. Example: cch 7 needs 14 bytes.
    const std::size_t cch = *kolvex::le_u16_at(std_bytes, base);
    if (2 * cch <= cb_std - base - 2) {
      style.block_style = block_style_from_style_name(kolvex::utf16le_to_utf8_lossy(std_bytes.subspan(base + 2, 2 * cch)));
    }
    // The property blocks start after the count, the name and a 2-byte terminator.
    std::size_t off = base + 4 + 2 * cch;
    ByteView upx[2];
    for (unsigned k = 0; k < cupx; ++k) {
      // Each property block starts on an even offset within the entry.
      if (off & 1) ++off;
      if (off > cb_std || cb_std - off < 2) break;
      const std::size_t size = *kolvex::le_u16_at(std_bytes, off);
      if (size > cb_std - off - 2) break;
      if (k < 2) upx[k] = std_bytes.subspan(off + 2, size);
      off += 2 + size;
    }
    // A paragraph style's first block is its PAPX and its second its character grpprl; a character
    // style has only the latter.
    if (style.is_paragraph) {
      style.papx = upx[0];
      style.chpx = upx[1];
    } else {
      style.chpx = upx[0];
    }
    raw[static_cast<std::uint16_t>(istd)] = style;
  }
  return raw;
}

DocStyleSheet doc_resolve_styles(const std::unordered_map<std::uint16_t, DocStyle>& raw) {
  DocStyleSheet sheet;
  // Resolved in ascending istd, so that base styles naming each other give
  // one answer whatever order the map holds them in.
  std::vector<std::uint16_t> order;
  order.reserve(raw.size());
  for (const auto& [istd, style] : raw) order.push_back(istd);
  std::sort(order.begin(), order.end());

  std::unordered_map<std::uint16_t, DocResolvedStyle>& memo = sheet.styles;
  std::vector<std::uint16_t> chain;
  std::unordered_set<std::uint16_t> visited;
  for (const std::uint16_t top : order) {
    // A style already resolved as some earlier style's base is skipped.
    if (memo.count(top)) continue;
    chain.clear();
    visited.clear();
    DocResolvedStyle acc = sheet.default_style;
    std::uint16_t istd = top;
    while (true) {
      // Reaching a resolved style inherits its result; the other stops start from the defaults.
      if (auto m = memo.find(istd); m != memo.end()) {
        acc = m->second;
        break;
      }
      if (!visited.insert(istd).second) break;
      auto r = raw.find(istd);
      if (r == raw.end()) break;
      chain.push_back(istd);
      const std::uint16_t next = r->second.istd_base;
      if (next == 0xFFF || next == istd) break;
      istd = next;
    }
    // The chain is applied from base to top, and each level is stored. Example: 5 based on 3 based
    // on 0xFFF gives the chain [5, 3], so 3 is resolved first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const DocStyle& style = raw.at(*it);
      if (style.is_paragraph && style.papx.size() >= 2) {
        DocParagraphProps own;
        // The first two bytes of a paragraph PAPX are its istd, so only the grpprl after them is
        // applied.
        doc_apply_pap_sprms(style.papx.subspan(2), nullptr, own);
        acc.props = doc_merge_paragraph_props(std::move(acc.props), std::move(own));
      }
      // The inherited flags also serve as the style value, so 0x81 inverts what the base set.
      acc.flags = doc_chp_toggles(style.chpx, acc.flags, acc.flags);
      // sti 1 to 9 sets the heading level; any other sti keeps the inherited level.
      if (style.sti >= 1 && style.sti <= 9) acc.heading_level = static_cast<std::uint8_t>(style.sti);
      if (style.block_style != BlockStyle::None) acc.block_style = style.block_style;
      memo[*it] = acc;
    }
  }
  return sheet;
}

DocStyleSheet doc_read_style_sheet(const DocFib& fib, ByteView table) {
  return doc_resolve_styles(doc_read_raw_styles(fib, table));
}

}  // namespace converter
