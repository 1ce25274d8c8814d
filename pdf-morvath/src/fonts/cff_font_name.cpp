/*
 * Reads just the header and the first entry of the Name INDEX of a bare CFF program. Every read is
 * bounds-checked through the sfnt helpers, so a short or broken program yields none rather than
 * reading past its end.
 */
#include "fonts/cff_font_name.h"

#include <cstdint>

#include "fonts/sfnt/big_endian.h"

namespace morvath {
namespace {

// An offSize-byte big-endian offset, when all its bytes exist.
std::optional<std::uint32_t> read_offset(kolvex::ByteView data, std::uint64_t at, std::uint32_t size) {
  if (!sfnt::fits(data, at, size)) return std::nullopt;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < size; ++i) value = value << 8 | data[at + i];
  return value;
}

}  // namespace

std::optional<std::string> bare_cff_first_name(kolvex::ByteView program) {
  if (program.size() < 4 || program[0] != 1) return std::nullopt;
  // The header's size byte tells where the Name INDEX begins: a two-byte count, a one-byte offset
  // size, then count + 1 offsets.
  const std::uint64_t header_size = program[2];
  const auto count = sfnt::read_u16(program, header_size);
  if (!count || *count == 0 || !sfnt::fits(program, header_size + 2, 1)) return std::nullopt;
  const std::uint32_t offset_size = program[header_size + 2];
  if (offset_size < 1 || offset_size > 4) return std::nullopt;
  const auto first = read_offset(program, header_size + 3, offset_size);
  const auto second = read_offset(program, header_size + 3 + offset_size, offset_size);
  // Offsets start at 1, so a first offset of 0 cannot be valid.
  if (!first || !second || *first < 1 || *second < *first) return std::nullopt;
  // Offsets count from the byte before the data.
  const std::uint64_t base = header_size + 2 + (std::uint64_t{*count} + 1) * offset_size;
  const auto name = sfnt::sub_view(program, base + *first, std::uint64_t{*second} - *first);
  if (!name) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(name->data()), name->size());
}

}  // namespace morvath
