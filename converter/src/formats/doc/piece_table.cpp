/*
 * Reads the Clx from the table stream. doc_read_piece_table steps over its Prc entries, keeping
 * each grpprl as a view, until it reaches the Pcdt, whose PlcPcd doc_parse_plcpcd turns into
 * pieces. A piece's Prm either indexes those Prcs or is a Prm0 packing one sprm and operand. A
 * Prm0 is expanded into an owned three-byte Prc appended to the same list, so indexes from both
 * kinds share one vector. With no Clx, the text becomes one compressed piece spanning fcMin to
 * fcMac.
 */
#include "formats/doc/piece_table.h"

#include "base/little_endian.h"

namespace converter {

namespace {

// The sprm a Prm0 stands for, by isprm; 0 for those the reader has no use for.
std::uint16_t prm0_sprm(unsigned isprm) {
  // Any isprm not listed maps to 0, and the caller then drops that Prm0.
  switch (isprm) {
    case 12: return 0x260A;   // paragraph list level
    case 24: return 0x2416;   // in table
    case 25: return 0x2417;   // table row end
    case 85: return 0x0835;   // bold
    case 86: return 0x0836;   // italic
    case 87: return 0x0837;   // strike
    case 120: return 0x2640;  // outline level
    default: return 0;
  }
}

}  // namespace

Result<std::vector<DocPiece>> doc_parse_plcpcd(ByteView plcpcd, std::vector<DocPrc>& prcs) {
  const std::uint64_t lcb = plcpcd.size();
  // Sixteen bytes is one piece: two 4-byte CPs and one 8-byte PCD.
  if (lcb < 16) return unexpected(malformed_error_no_part("empty piece table"));
  // The PLC holds n + 1 CPs and n 8-byte PCDs, so lcb = 12n + 4. Example: lcb 40 gives n = 3.
  // Extra bytes are ignored.
  const std::uint64_t n = (lcb - 4) / 12;
  std::vector<DocPiece> pieces;
  pieces.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    const auto cp0 = kolvex::le_u32_at(plcpcd, 4 * i);
    const auto cp1 = kolvex::le_u32_at(plcpcd, 4 * i + 4);
    if (!cp0 || !cp1) return unexpected(malformed_error_no_part("bad cp"));
    // The PCDs follow the n + 1 CPs. Each is 8 bytes, with fc at +2 and prm at +6.
    const std::uint64_t pcd = 4 * (n + 1) + 8 * i;
    const auto fc_field = kolvex::le_u32_at(plcpcd, pcd + 2);
    if (!fc_field) return unexpected(malformed_error_no_part("bad pcd"));
    DocPiece piece;
    piece.cp_start = *cp0;
    piece.cp_end = *cp1;
    // Bit 30 marks 8-bit text, whose stored fc is doubled. Example: 0x40001000 keeps 0x1000, which
    // is halved to 0x800.
    piece.compressed = (*fc_field & 0x40000000u) != 0;
    piece.fc = *fc_field & 0x3FFFFFFFu;
    if (piece.compressed) piece.fc >>= 1;
    // A prm that cannot be read counts as 0, meaning no properties.
    const std::uint16_t prm = kolvex::le_u16_at(plcpcd, pcd + 6).value_or(0);
    // An odd prm carries a Prc index in its upper 15 bits. An index past the Prcs read so far
    // leaves prc unset.
    if (prm & 1) {
      const std::uint32_t igrpprl = prm >> 1;
      if (igrpprl < prcs.size()) piece.prc = igrpprl;
    } else if (prm != 0) {
      // An even, non-zero prm holds isprm in bits 1 to 7 and the operand in its high byte.
      if (const std::uint16_t sprm = prm0_sprm((prm >> 1) & 0x7F)) {
        DocPrc prc;
        // The bytes are laid out as a little-endian sprm then a one-byte operand, so
        // doc_walk_sprms reads them as one sprm. Example: prm 0x01AA gives isprm 85 and bytes
        // {0x35, 0x08, 0x01}, which is bold on.
        prc.own = {static_cast<std::uint8_t>(sprm & 0xFF), static_cast<std::uint8_t>(sprm >> 8),
                   static_cast<std::uint8_t>(prm >> 8)};
        prc.owned = true;
        prcs.push_back(prc);
        piece.prc = static_cast<std::uint32_t>(prcs.size() - 1);
      }
    }
    pieces.push_back(piece);
  }
  return pieces;
}

Result<DocPieceTable> doc_read_piece_table(const DocFib& fib, ByteView table) {
  DocPieceTable out;
  const DocFcLcb clx = fib.fc_lcb(fib::clx);
  // The Clx is read only when the FIB is at least 426 bytes long and names a non-zero Clx length.
  if (fib.word.size() >= 426 && clx.lcb && *clx.lcb != 0) {
    const std::uint64_t lcb = *clx.lcb;
    if (!kolvex::fits(table, clx.fc, lcb)) return unexpected(malformed_error_no_part("Clx out of bounds"));
    const ByteView bytes = table.subspan(clx.fc, lcb);
    std::uint64_t pos = 0;
    while (true) {
      // Running out of bytes before a Pcdt makes the Clx malformed.
      if (pos == lcb) return unexpected(malformed_error_no_part("malformed Clx"));
      const std::uint8_t clxt = bytes[pos];
      const std::uint64_t left = lcb - pos;
      if (clxt == 0x01) {
        if (left < 3) return unexpected(malformed_error_no_part("bad Prc"));
        const std::uint64_t cb = *kolvex::le_u16_at(bytes, pos + 1);
        // A Prc whose cb overruns the Clx is not kept, and the position check below then rejects
        // the Clx.
        if (cb <= left - 3) out.prcs.push_back({bytes.subspan(pos + 3, cb), {}, false});
        pos += 3 + cb;
        if (pos > lcb) return unexpected(malformed_error_no_part("malformed Clx"));
        continue;
      }
      if (clxt == 0x02) {
        if (left < 5) return unexpected(malformed_error_no_part("bad Pcdt"));
        const std::uint64_t size = *kolvex::le_u32_at(bytes, pos + 1);
        if (size > left - 5) return unexpected(malformed_error_no_part("PlcPcd out of bounds"));
        // The Pcdt ends the Clx; any bytes after it are ignored.
        TRY_ASSIGN(out.pieces, doc_parse_plcpcd(bytes.subspan(pos + 5, size), out.prcs));
        return out;
      }
      return unexpected(malformed_error_no_part("malformed Clx"));
    }
  }
  if (fib.word.size() >= 32) {
    const std::uint32_t fc_min = fib.u32(24), fc_mac = fib.u32(28);
    // The fallback piece has no Prc, CPs 0 to fcMac - fcMin, and starts at fcMin. Example: 0x600
    // to 0x800 gives CPs 0 to 0x200.
    if (fc_mac > fc_min) out.pieces.push_back({std::nullopt, 0, fc_mac - fc_min, fc_min, true});
  }
  return out;
}

}  // namespace converter
