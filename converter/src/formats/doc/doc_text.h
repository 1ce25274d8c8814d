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

struct DocText {
  std::vector<std::uint32_t> chars;
  std::vector<std::uint32_t> fcs;
  std::vector<std::uint32_t> cps;  // never decreases
  std::vector<std::uint32_t> piece_indices;

  std::size_t size() const { return chars.size(); }
  // The first index whose CP is at least cp (size() when none).
  std::size_t index_at_cp(std::uint64_t cp) const;
};

// Decodes the pieces up to `text_total` positions; 8-bit pieces in the
// code page named (a WHATWG name). Fails only when the characters outnumber
// the bytes of "WordDocument", which only overlapping pieces can do.
Result<DocText> doc_decode_text(const std::vector<DocPiece>& pieces, ByteView word, std::string_view code_page,
                                std::uint64_t text_total);

}  // namespace converter
