#pragma once
// The style sheet: styles by istd, each resolved through its base chain into
// paragraph properties, character toggles, a heading level and a grouping
// class.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "base/bytes.h"
#include "builders/block_style.h"
#include "formats/doc/fib.h"
#include "formats/doc/sprms.h"

namespace converter {

// One style slot as stored.
struct DocStyle {
  ByteView papx;  // paragraph styles: istd then grpprl
  ByteView chpx;
  std::uint16_t sti = 0;
  std::uint16_t istd_base = 0xFFF;
  bool is_paragraph = false;
  BlockStyle block_style = BlockStyle::None;
};

struct DocResolvedStyle {
  DocParagraphProps props;
  TextFlags flags;  // bold, italic, strike as 0 or 1; code always 0
  std::optional<std::uint8_t> heading_level;
  BlockStyle block_style = BlockStyle::None;
};

struct DocStyleSheet {
  DocResolvedStyle default_style;
  std::unordered_map<std::uint16_t, DocResolvedStyle> styles;

  const DocResolvedStyle& at(std::uint16_t istd) const {
    auto it = styles.find(istd);
    return it == styles.end() ? default_style : it->second;
  }
};

std::unordered_map<std::uint16_t, DocStyle> doc_read_raw_styles(const DocFib& fib, ByteView table);

// Resolves every style; the result does not depend on map order.
DocStyleSheet doc_resolve_styles(const std::unordered_map<std::uint16_t, DocStyle>& raw);

DocStyleSheet doc_read_style_sheet(const DocFib& fib, ByteView table);

}  // namespace converter
