#pragma once
// Character encodings by WHATWG label, decoded to UTF-8 through ICU.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kolvex {

// One WHATWG encoding, by its canonical name ("UTF-8", "windows-1252",
// "UTF-16LE", "GBK", "replacement", ...).
struct TextEncoding {
  std::string_view name;
  bool operator==(const TextEncoding&) const = default;
};

// Looks a label up as the WHATWG table does: case-insensitive, surrounding
// ASCII white space ignored. Unknown labels give nothing.
std::optional<TextEncoding> encoding_for_label(std::string_view label);

// Decodes the whole input; malformed sequences become U+FFFD. The
// "replacement" encoding gives one U+FFFD for non-empty input.
std::string decode_to_utf8(std::span<const std::uint8_t> bytes, TextEncoding encoding);

}  // namespace kolvex
