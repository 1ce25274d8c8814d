#pragma once
// Character encodings by WHATWG label, decoded to UTF-8 through ICU.

#include <cstdint>
#include <memory>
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

// decode_to_utf8 for many pieces of one encoding: the converter of a
// multi-byte encoding is opened once, not per piece. Each piece is decoded
// on its own, as decode_to_utf8 would.
class TextDecoder {
 public:
  explicit TextDecoder(TextEncoding encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  TextEncoding encoding() const { return encoding_; }
  std::string decode(std::span<const std::uint8_t> bytes);

 private:
  struct Icu;
  TextEncoding encoding_;
  std::unique_ptr<Icu> icu_;  // multi-byte encodings only
};

}  // namespace kolvex
