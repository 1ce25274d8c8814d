#pragma once
// Pictures stored in OfficeArt BLIP records, the drawing container of the
// legacy Word and PowerPoint formats, and the capped raw DEFLATE inflater
// their compressed metafiles need.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace converter {

// The 8-byte little-endian header in front of every OfficeArt record.
struct OfficeArtHeader {
  std::uint16_t ver_instance = 0;  // version in the low 4 bits, instance in the high 12
  std::uint16_t rec_type = 0;
  std::uint32_t rec_len = 0;

  std::uint8_t version() const { return static_cast<std::uint8_t>(ver_instance & 0x0F); }
  std::uint16_t instance() const { return static_cast<std::uint16_t>(ver_instance >> 4); }
  bool is_container() const { return version() == 0x0F; }
};

inline constexpr std::size_t officeart_header_size = 8;

// The header at `offset`, or nothing when fewer than 8 bytes remain there.
std::optional<OfficeArtHeader> read_officeart_header(std::span<const std::uint8_t> bytes, std::size_t offset);

struct BlipPicture {
  // A slice of the record's payload, or a buffer of its own for an inflated
  // metafile; the slice borrows the payload given to decode_blip.
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> data;
  std::string_view mime;       // "image/emf", "image/wmf", "image/jpeg", "image/png"
  std::string_view extension;  // "emf", "wmf", "jpg", "png"

  std::span<const std::uint8_t> bytes() const;
};

// Unwraps an EMF, WMF, JPEG or PNG BLIP record. Nothing for other kinds,
// truncated records and corrupt compressed data.
std::optional<BlipPicture> decode_blip(std::uint16_t ver_instance, std::uint16_t rec_type,
                                       std::span<const std::uint8_t> payload);

// Inflates a raw DEFLATE stream (no zlib header), producing at most
// `max_output` bytes: what lies beyond is never decoded. Nothing when the
// stream is corrupt or ends early before the bound is reached.
std::optional<std::vector<std::uint8_t>> inflate_raw_capped(std::span<const std::uint8_t> input,
                                                            std::size_t max_output);

}  // namespace converter
