#pragma once
// Fixed conversion limits. Every size, count or depth read from input is
// checked against these before it is used; a breach is a ResourceLimit that
// carries the constant's name.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace converter::limits {

inline constexpr std::uint64_t max_entry_count = 100000;
inline constexpr std::uint64_t max_entry_bytes = std::uint64_t{1} << 27;
inline constexpr std::uint64_t max_total_bytes = std::uint64_t{1} << 29;
inline constexpr std::uint64_t max_xml_nodes = 2000000;
inline constexpr std::uint64_t max_xml_depth = 256;
inline constexpr std::uint64_t max_expansion = 4000000;
inline constexpr std::uint64_t max_expansion_text_bytes = std::uint64_t{1} << 26;
inline constexpr std::uint64_t max_records = 16000000;
inline constexpr std::uint64_t max_record_depth = 64;
inline constexpr std::uint64_t max_asset_total_bytes = std::uint64_t{1} << 27;
inline constexpr std::uint64_t max_grid_slots = 4000000;
// Text items one PDF page may make, its forms' included: as many as the
// operators of one content stream.
inline constexpr std::uint64_t max_page_items = 1000000;

// Text the readers put into the document where a small input can expand
// (reused parts, labels, link targets, the XHTML walk) and the Markdown
// the writer emits, together: 64 MiB plus 64 bytes per input byte. Real
// documents give far less Markdown than their size.
inline constexpr std::uint64_t max_output_base_bytes = std::uint64_t{1} << 26;
inline constexpr std::uint64_t max_output_bytes_per_input_byte = 64;
constexpr std::uint64_t max_output_bytes(std::uint64_t input_bytes) {
  constexpr std::uint64_t room = ~std::uint64_t{0} - max_output_base_bytes;
  if (input_bytes > room / max_output_bytes_per_input_byte) return ~std::uint64_t{0};
  return max_output_base_bytes + input_bytes * max_output_bytes_per_input_byte;
}

// The names carried by ResourceLimit errors.
namespace name {
inline constexpr std::string_view max_entry_count = "max_entry_count";
inline constexpr std::string_view max_entry_bytes = "max_entry_bytes";
inline constexpr std::string_view max_total_bytes = "max_total_bytes";
inline constexpr std::string_view max_xml_nodes = "max_xml_nodes";
inline constexpr std::string_view max_xml_depth = "max_xml_depth";
inline constexpr std::string_view max_expansion = "max_expansion";
inline constexpr std::string_view max_expansion_text_bytes = "max_expansion_text_bytes";
inline constexpr std::string_view max_records = "max_records";
inline constexpr std::string_view max_record_depth = "max_record_depth";
inline constexpr std::string_view max_asset_total_bytes = "max_asset_total_bytes";
inline constexpr std::string_view max_grid_slots = "max_grid_slots";
inline constexpr std::string_view max_output_bytes = "max_output_bytes";
// Record bytes a binary reader walks, repeats included: a stream may name
// one sheet or one run of records many times, and each name reads it again.
inline constexpr std::string_view max_read_bytes = "max_read_bytes";
inline constexpr std::string_view max_page_items = "max_page_items";
}  // namespace name

}  // namespace converter::limits
