#pragma once
// The fixed-offset fields of a Word 97 file information block, read only
// where the "WordDocument" stream is long enough to hold them.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace converter {

using kolvex::ByteView;

// FIB offsets of the fc/lcb pairs and fields this reader uses.
namespace fib {
inline constexpr std::uint32_t stshf = 162;
inline constexpr std::uint32_t plcffnd_ref = 170;
inline constexpr std::uint32_t plcffnd_txt = 178;
inline constexpr std::uint32_t plcf_bte_chpx = 250;
inline constexpr std::uint32_t plcf_bte_papx = 258;
inline constexpr std::uint32_t clx = 418;
inline constexpr std::uint32_t plcfend_ref = 522;
inline constexpr std::uint32_t plcfend_txt = 530;
inline constexpr std::uint32_t plf_lst = 738;
inline constexpr std::uint32_t plf_lfo = 746;
}  // namespace fib

struct DocFcLcb {
  std::uint32_t fc = 0;
  std::optional<std::uint32_t> lcb;  // absent: the structure is absent
};

struct DocFib {
  ByteView word;  // the whole "WordDocument" stream
  std::uint16_t flags = 0;
  std::uint32_t ccp_text = 0;
  std::uint64_t text_total = 0;     // every story the text decoder reads
  std::uint64_t footnote_base = 0;
  std::uint64_t endnote_base = 0;

  bool encrypted() const { return (flags & 0x0100) != 0; }
  bool which_table_1() const { return (flags & 0x0200) != 0; }
  bool far_east() const { return (flags & 0x4000) != 0; }

  // A 32-bit field, 0 when the stream does not hold it.
  std::uint32_t u32(std::uint32_t offset) const;
  DocFcLcb fc_lcb(std::uint32_t offset) const;
};

// Nothing when the stream is too short for the magic or holds another.
std::optional<DocFib> doc_read_fib(ByteView word);

// The WHATWG name of the code page of 8-bit pieces, from lid or lidFE.
std::string_view doc_code_page(const DocFib& fib);

// The CPs of a PLC whose fc/lcb stand at the FIB offset: n + 1 values for n
// entries of `data_size` bytes (2 for note references, 0 for note texts).
struct DocPlcCps {
  std::vector<std::uint32_t> cps;
  std::size_t count = 0;
};
DocPlcCps doc_read_plc_cps(const DocFib& fib, ByteView table, std::uint32_t fib_offset, unsigned data_size);

}  // namespace converter
