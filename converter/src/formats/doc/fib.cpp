/*
 * Reads the FIB fields the doc reader needs straight from the WordDocument stream, bounds-checking
 * every read so a short stream gives zeros or absent lengths instead of failing. doc_read_fib
 * checks the magic and derives the total text length and the note story bases from the count
 * fields. doc_code_page picks the 8-bit code page from the language id, and doc_read_plc_cps reads
 * the CP array of a table-stream PLC located through the FIB.
 */
#include "formats/doc/fib.h"

#include "base/little_endian.h"

namespace converter {

std::uint32_t DocFib::u32(std::uint32_t offset) const { return kolvex::le_u32_at(word, offset).value_or(0); }

DocFcLcb DocFib::fc_lcb(std::uint32_t offset) const {
  // fc falls back to 0, but lcb stays optional so callers can tell a missing field from a zero
  // length.
  return {kolvex::le_u32_at(word, offset).value_or(0), kolvex::le_u32_at(word, std::uint64_t{offset} + 4)};
}

std::optional<DocFib> doc_read_fib(ByteView word) {
  if (kolvex::le_u16_at(word, 0).value_or(0) != 0xA5EC) return std::nullopt;
  DocFib fib;
  fib.word = word;
  fib.flags = kolvex::le_u16_at(word, 10).value_or(0);
  fib.ccp_text = fib.u32(76);
  const std::uint64_t ftn = fib.u32(80), hdd = fib.u32(84), mcr = fib.u32(88), atn = fib.u32(92),
                      edn = fib.u32(96);
  // Summed in 64 bits so six 32-bit counts cannot wrap.
  fib.text_total = fib.ccp_text + ftn + hdd + mcr + atn + edn;
  fib.footnote_base = fib.ccp_text;
  // Endnotes follow the footnote, hdd, mcr and atn stories: ccp_text 100, ftn 20, hdd 30, mcr 0,
  // atn 5 gives 155.
  fib.endnote_base = fib.ccp_text + ftn + hdd + mcr + atn;
  return fib;
}

std::string_view doc_code_page(const DocFib& fib) {
  std::uint16_t id = 0;
  const auto lid_fe = kolvex::le_u16_at(fib.word, 60);
  // lidFE is used only when the far-east flag is set and the field is present and nonzero;
  // otherwise the id at offset 6 is used.
  if (fib.far_east() && lid_fe && *lid_fe != 0) {
    id = *lid_fe;
  } else {
    id = kolvex::le_u16_at(fib.word, 6).value_or(0);
  }
  // Only the low ten bits choose the page: 0x0411 becomes 0x11 and maps to Shift_JIS.
  switch (id & 0x3FF) {
    case 0x01: case 0x20: case 0x29: return "windows-1256";
    case 0x02: case 0x19: case 0x22: case 0x23: return "windows-1251";
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x24: return "windows-1250";
    case 0x08: return "windows-1253";
    case 0x0D: return "windows-1255";
    case 0x1E: return "windows-874";
    case 0x1F: case 0x2C: return "windows-1254";
    case 0x25: case 0x26: case 0x27: return "windows-1257";
    case 0x2A: return "windows-1258";
    case 0x11: return "Shift_JIS";
    case 0x12: return "EUC-KR";
    case 0x04:
      // When the low bits are 0x04, these four full ids give Big5 and every other id gives GBK.
      return (id == 0x0404 || id == 0x0C04 || id == 0x1404 || id == 0x7C04) ? "Big5" : "GBK";
    default: return "windows-1252";
  }
}

DocPlcCps doc_read_plc_cps(const DocFib& fib, ByteView table, std::uint32_t fib_offset, unsigned data_size) {
  const DocFcLcb at = fib.fc_lcb(fib_offset);
  if (!at.lcb) return {};
  const std::uint64_t lcb = *at.lcb;
  if (!kolvex::fits(table, at.fc, lcb) || lcb < 8) return {};
  DocPlcCps out;
  // A PLC holds n + 1 CPs of 4 bytes each, plus n data items. With 2-byte items, lcb = 6n + 4, so
  // lcb 22 gives n = 3; any data_size other than 2 is read as 0, so n = lcb / 4 - 1.
  out.count = data_size == 2 ? (lcb - 4) / 6 : lcb / 4 - 1;
  out.cps.resize(out.count + 1, 0);
  for (std::size_t k = 0; k <= out.count; ++k) {
    // A CP that would lie past lcb stays 0.
    if (4 * std::uint64_t{k} + 4 <= lcb) out.cps[k] = kolvex::le_u32_at(table, at.fc + 4 * std::uint64_t{k}).value_or(0);
  }
  return out;
}

}  // namespace converter
