#pragma once
// The document's code page, the fonts' character sets and the paragraph
// style sheet, each read from its own destination groups before the body.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "base/bytes.h"
#include "base/text/encoding.h"
#include "builders/block_style.h"
#include "formats/rtf/lexer.h"
#include "model/inlines.h"

namespace converter {

using namespace kolvex;

struct RtfStyle {
  std::optional<std::uint8_t> heading;
  TextFlags flags = all_flags_unset;  // the sheet reads only bold and italic
  BlockStyle block_style = BlockStyle::None;
  std::optional<std::int32_t> based_on;
};

struct RtfResolvedStyle {
  std::optional<std::uint8_t> heading;
  TextFlags flags = all_flags_unset;
  BlockStyle block_style = BlockStyle::None;
};

// Real based-on chains are a handful long; a longer one is cut here so that
// resolving every style stays linear.
inline constexpr std::size_t rtf_max_style_chain = 64;

// The first \ansicpg with a parameter anywhere in the file.
TextEncoding rtf_default_encoding(ByteView bytes);

std::unordered_map<std::int32_t, TextEncoding> rtf_read_font_table(ByteView bytes, TextEncoding default_encoding);
// The same over the \fonttbl groups already found in bytes.
std::unordered_map<std::int32_t, TextEncoding> rtf_read_font_table(ByteView bytes, std::span<const RtfRange> groups,
                                                                   TextEncoding default_encoding);

std::unordered_map<std::int32_t, RtfStyle> rtf_read_style_sheet(ByteView bytes, TextEncoding default_encoding);
// The same over the \stylesheet groups already found in bytes.
std::unordered_map<std::int32_t, RtfStyle> rtf_read_style_sheet(ByteView bytes, std::span<const RtfRange> groups,
                                                               TextEncoding default_encoding);

// Each style with what it inherits along its based-on chain.
std::unordered_map<std::int32_t, RtfResolvedStyle> rtf_resolve_styles(
    const std::unordered_map<std::int32_t, RtfStyle>& styles);

}  // namespace converter
