#pragma once
// RTF tokens over borrowed bytes. The lexer never fails: malformed input
// becomes ordinary text or ends the token stream.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace converter {

using namespace kolvex;

struct RtfToken {
  enum class Kind : std::uint8_t { GroupOpen, GroupClose, ControlWord, ControlSymbol, HexByte, Text, Binary };
  Kind kind = Kind::Text;
  std::string_view name;       // ControlWord: the letters after the backslash
  std::optional<std::int32_t> param;  // ControlWord
  std::uint8_t byte = 0;       // ControlSymbol, HexByte, Text
  std::size_t offset = 0;      // Binary: start of the run in the input
  std::size_t length = 0;      // Binary: its length
};

struct RtfLexer {
  ByteView input;
  std::size_t pos = 0;
};

// The next token, or none at the end of the input (and at every later call).
std::optional<RtfToken> rtf_next_token(RtfLexer& lexer);

// The end of the ordinary text that starts at pos: the first "{", "}" or
// backslash at or after it, or the end of the input. Every byte before it
// is a Text token or a skipped NUL, CR or LF, so callers that treat text
// bytes alike may take the run at once.
std::size_t rtf_text_run_end(ByteView input, std::size_t pos);

// True for the bytes the lexer skips between tokens.
inline bool rtf_skipped_byte(std::uint8_t c) { return c == 0 || c == '\n' || c == '\r'; }

struct RtfRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The contents of every group that starts with the destination word `name`
// ("\*" before it allowed), in document order; nested groups of the same
// name are part of the outer range.
std::vector<RtfRange> rtf_collect_destinations(ByteView bytes, std::string_view name);

struct RtfDestinationScan {
  std::vector<std::vector<RtfRange>> ranges;  // one list per name asked for
  std::optional<std::int32_t> ansicpg;        // the first \ansicpg with a parameter
};

// rtf_collect_destinations for several names at once, and the code page,
// in one pass over the file: each pass costs as much as the body's.
RtfDestinationScan rtf_scan_destinations(ByteView bytes, std::span<const std::string_view> names);

}  // namespace converter
