#pragma once
// The document's characters decoded once from the pieces: each with the
// byte it came from, its character position and its piece.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "convert_error.h"
#include "formats/doc/piece_table.h"

namespace converter {

// The characters of one piece, in order. A character's byte position
// follows from its CP: each position is one byte of an 8-bit piece or one
// unit of a UTF-16 piece, so the text keeps no per-character offsets.
struct DocTextSegment {
  std::size_t start = 0;  // index of the first character
  std::uint32_t piece = 0;
  std::uint32_t cp0 = 0;  // CP of the first character
  std::uint32_t fc0 = 0;  // the piece's byte offset
  bool compressed = false;
};

struct DocText {
  std::vector<std::uint32_t> chars;
  std::vector<std::uint32_t> cps;  // never decreases
  std::vector<DocTextSegment> segments;

  std::size_t size() const { return chars.size(); }
  // The first index whose CP is at least cp (size() when none).
  std::size_t index_at_cp(std::uint64_t cp) const;
  // The segment holding character i (i < size()).
  std::size_t segment_index(std::size_t i) const;
  std::uint32_t fc_in(const DocTextSegment& s, std::size_t i) const {
    return s.fc0 + (cps[i] - s.cp0) * (s.compressed ? 1u : 2u);
  }
};

// Decodes the pieces up to `text_total` positions; 8-bit pieces in the
// code page named (a WHATWG name). Fails only when the characters outnumber
// the bytes of "WordDocument", which only overlapping pieces can do.
Result<DocText> doc_decode_text(const std::vector<DocPiece>& pieces, ByteView word, std::string_view code_page,
                                std::uint64_t text_total);

}  // namespace converter
