#pragma once
// PowerPoint 97-2003 record headers and the record types the reader acts on.
// The header has the OfficeArt layout, so the OfficeArt reader reads it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "containers/officeart/pictures.h"

namespace converter {

namespace ppt_rec {
inline constexpr std::uint16_t document = 1000;
inline constexpr std::uint16_t slide = 1006;
inline constexpr std::uint16_t slide_atom = 1007;
inline constexpr std::uint16_t notes = 1008;
inline constexpr std::uint16_t notes_atom = 1009;
inline constexpr std::uint16_t slide_persist_atom = 1011;
inline constexpr std::uint16_t main_master = 1016;
inline constexpr std::uint16_t text_header_atom = 3999;
inline constexpr std::uint16_t text_chars_atom = 4000;
inline constexpr std::uint16_t style_text_prop_atom = 4001;
inline constexpr std::uint16_t text_master_style_atom = 4003;
inline constexpr std::uint16_t text_bytes_atom = 4008;
inline constexpr std::uint16_t handout = 4041;
inline constexpr std::uint16_t slide_list_with_text = 4080;
inline constexpr std::uint16_t user_edit_atom = 4085;
inline constexpr std::uint16_t persist_directory_atom = 6002;
inline constexpr std::uint16_t crypt_session = 12052;
}  // namespace ppt_rec

// One record that lies whole inside its range.
struct PptRecord {
  OfficeArtHeader header;
  std::size_t offset = 0;  // of the header within the range
  std::span<const std::uint8_t> payload;

  std::size_t end() const { return offset + officeart_header_size + payload.size(); }
};

// The record at `offset` when its header and payload fit in `bytes`.
std::optional<PptRecord> ppt_record_at(std::span<const std::uint8_t> bytes, std::size_t offset);

// The first direct child of that type among the records of `payload`; the
// search ends at a child that does not fit.
std::optional<PptRecord> ppt_first_child(std::span<const std::uint8_t> payload, std::uint16_t rec_type);

std::uint16_t ppt_u16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ppt_u32(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace converter
