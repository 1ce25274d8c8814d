#pragma once
// Counts a content stream's text-showing, path and font operators from its
// raw bytes, without a tokenizer: operator names are looked for at every
// position and operands searched for backwards. The page scan runs it on
// many pages before any text is extracted.

#include <bitset>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "base/bytes.h"

namespace morvath {

struct ContentCounts {
  // Tj, TJ, ' and " with a string operand (an array for TJ).
  std::uint32_t text_ops = 0;
  // Always 0 from a raw scan; only the XObject walk counts images.
  std::uint32_t image_count = 0;
  std::uint32_t path_ops = 0;
  // Tf whose font name operand was found.
  std::uint32_t font_ops = 0;
};

// Byte values shown by the string operands of the text operators.
using ShownCodes = std::bitset<256>;
// Font resource names selected by Tf, without the "/" and "#" escapes as stored.
using FontNames = std::set<std::string, std::less<>>;

// Adds to the caller's sets; never fails. Work is linear in the content.
ContentCounts count_content_operators(kolvex::ByteView content, ShownCodes& shown_codes, FontNames& font_names);

}  // namespace morvath
