#pragma once
// The piece table of the Clx: where each stretch of the document's text lies
// in "WordDocument", how it is encoded, and the Prc property bytes pieces
// refer to.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"
#include "convert_error.h"
#include "formats/doc/fib.h"

namespace converter {

struct DocPiece {
  std::optional<std::uint32_t> prc;  // index into the Prc list
  std::uint32_t cp_start = 0;
  std::uint32_t cp_end = 0;
  std::uint32_t fc = 0;     // byte offset of the text in "WordDocument"
  bool compressed = false;  // one byte per character in the ANSI code page
};

// One Prc grpprl: a view into the table stream, or the three bytes made from
// a Prm0 (kept inline: a piece table may hold millions of them).
struct DocPrc {
  ByteView view;
  std::array<std::uint8_t, 3> own{};
  bool owned = false;

  ByteView bytes() const { return owned ? ByteView(own.data(), own.size()) : view; }
};

struct DocPieceTable {
  std::vector<DocPiece> pieces;
  std::vector<DocPrc> prcs;  // Prc grpprls, then those made from Prm0 values
};

// The pieces of a PlcPcd; Prm0 grpprls are appended to prcs.
Result<std::vector<DocPiece>> doc_parse_plcpcd(ByteView plcpcd, std::vector<DocPrc>& prcs);

// The Clx when the FIB has one, else one 8-bit piece from fcMin to fcMac.
Result<DocPieceTable> doc_read_piece_table(const DocFib& fib, ByteView table);

}  // namespace converter
