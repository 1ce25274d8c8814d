#include "fonts/reader_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/text/utf8.h"
#include "fonts/data/font_tables.h"
#include "fonts/simple_encoding.h"
#include "fonts/standard_fonts.h"

namespace morvath {
namespace {

using reader::ObjectKind;
using reader::PdfObject;

const std::array<std::uint16_t, 256>& encoding_codes(BaseEncoding encoding) {
  switch (encoding) {
    case BaseEncoding::Standard:
      return font_data::standard_encoding_codes;
    case BaseEncoding::WinAnsi:
      return font_data::win_ansi_encoding_codes;
    case BaseEncoding::MacRoman:
      return font_data::mac_roman_encoding_codes;
    case BaseEncoding::MacExpert:
      return font_data::mac_expert_encoding_codes;
    case BaseEncoding::Symbol:
      return font_data::symbol_encoding_codes;
    case BaseEncoding::ZapfDingbats:
      return font_data::dingbats_encoding_codes;
  }
  return font_data::standard_encoding_codes;
}

// Symbolic (bit 3) and not also claiming to be nonsymbolic (bit 6).
bool flagged_symbolic(const PdfObject& font_dict) {
  const auto flags = font_dict.get("FontDescriptor").get("Flags").integer();
  if (!flags) return false;
  const auto bits = static_cast<std::uint64_t>(*flags);
  return (bits & 4U) != 0 && (bits & 32U) == 0;
}

std::optional<BaseEncoding> default_base(const PdfObject& font_dict, std::string_view subtype) {
  if (const auto base_font = font_dict.get("BaseFont").name()) {
    const auto standard = classify_standard_font(kolvex::sanitize_utf8(*base_font));
    if (standard == StandardFont::Symbol) return BaseEncoding::Symbol;
    if (standard == StandardFont::ZapfDingbats) return BaseEncoding::ZapfDingbats;
  }
  if (subtype == "Type3" || flagged_symbolic(font_dict)) return std::nullopt;
  return BaseEncoding::Standard;
}

}  // namespace

std::optional<BaseEncoding> base_encoding_named(std::string_view name) {
  if (name == "StandardEncoding") return BaseEncoding::Standard;
  if (name == "WinAnsiEncoding") return BaseEncoding::WinAnsi;
  if (name == "MacRomanEncoding") return BaseEncoding::MacRoman;
  if (name == "MacExpertEncoding") return BaseEncoding::MacExpert;
  return std::nullopt;
}

CodeTable base_encoding_table(BaseEncoding encoding) {
  CodeTable table;
  const auto& codes = encoding_codes(encoding);
  for (std::size_t code = 0; code < codes.size(); ++code) {
    if (codes[code] != 0) table.set(static_cast<std::uint8_t>(code), codes[code]);
  }
  return table;
}

std::optional<ReaderEncoding> reader_encoding_for_font(const PdfObject& font_dict) {
  const auto subtype = font_dict.get("Subtype").name();
  if (!subtype || (*subtype != "Type1" && *subtype != "MMType1" && *subtype != "TrueType" && *subtype != "Type3")) {
    return std::nullopt;
  }
  const PdfObject encoding = font_dict.get("Encoding");
  std::optional<BaseEncoding> base;
  if (const auto name = encoding.name()) {
    base = base_encoding_named(*name);
  } else if (encoding.kind() == ObjectKind::Dictionary) {
    if (const auto name = encoding.get("BaseEncoding").name()) base = base_encoding_named(*name);
  }
  if (!base) base = default_base(font_dict, *subtype);

  ReaderEncoding result;
  if (base) result.table = base_encoding_table(*base);
  if (const auto differences = simple_font_encoding(font_dict)) {
    for (unsigned code = 0; code < 256; ++code) {
      if (const auto ch = differences->codes.get(static_cast<std::uint8_t>(code))) {
        result.table.set(static_cast<std::uint8_t>(code), *ch);
      }
    }
  }
  if (result.table.empty()) return std::nullopt;
  return result;
}

namespace {

// Past this length a string's codes are turned into UTF-8 once each, and
// the text is sized first and then written in place, not grown byte by byte.
constexpr std::size_t long_string = 4096;

constexpr std::uint64_t ones = 0x0101010101010101U;
constexpr std::uint64_t top_bits = 0x8080808080808080U;

// Whether all eight bytes of `word` are printable ASCII that the encoding
// keeps, `changed` holding the printable codes it changes (zero bytes in
// unused places, never printable). A byte below 0x20 borrows and sets its
// top bit (the lowest one takes no borrow from below), 0x7F carries into
// it, and one equal to a changed code leaves a zero byte after the xor.
bool all_kept(std::uint64_t word, const std::array<std::uint64_t, 4>& changed) {
  if (((word | (word - 0x20 * ones) | (word + ones)) & top_bits) != 0) return false;
  for (const std::uint64_t code : changed) {
    const std::uint64_t v = word ^ code;
    if (((v - ones) & ~v & top_bits) != 0) return false;
  }
  return true;
}

std::string decode_long_string(const ReaderEncoding& encoding, std::string_view bytes) {
  std::array<std::array<char, 4>, 256> utf8{};
  std::array<std::uint8_t, 256> length{};
  std::string one;
  for (std::size_t code = 0; code < 256; ++code) {
    one.clear();
    kolvex::append_utf8(one, encoding.table.get(static_cast<std::uint8_t>(code)).value_or(U'\uFFFD'));
    std::memcpy(utf8[code].data(), one.data(), std::min<std::size_t>(one.size(), 4));
    length[code] = static_cast<std::uint8_t>(std::min<std::size_t>(one.size(), 4));
  }
  // Eight codes at a time where the encoding keeps printable ASCII as it
  // is but for at most four codes (StandardEncoding's quotes): long text is
  // mostly such words, copied whole.
  std::array<std::uint64_t, 4> changed{};
  std::size_t changed_count = 0;
  bool by_words = true;
  for (std::size_t code = 0x20; code < 0x7F && by_words; ++code) {
    if (length[code] == 1 && static_cast<unsigned char>(utf8[code][0]) == code) continue;
    if (changed_count == changed.size())
      by_words = false;
    else
      changed[changed_count++] = code * ones;
  }
  const std::size_t n = bytes.size();
  const std::size_t words_end = by_words ? n / 8 * 8 : 0;
  const auto code_at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  std::size_t size = 0;
  for (std::size_t i = 0; i < words_end; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    if (all_kept(word, changed)) {
      size += 8;
    } else {
      for (std::size_t k = i; k < i + 8; ++k) size += length[code_at(k)];
    }
  }
  for (std::size_t k = words_end; k < n; ++k) size += length[code_at(k)];
  std::string out;
  // Three bytes more, so that every character is one four-byte store.
  out.reserve(size + 3);
  out.resize(size + 3);
  char* at = out.data();
  for (std::size_t i = 0; i < words_end; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    if (all_kept(word, changed)) {
      std::memcpy(at, &word, 8);
      at += 8;
    } else {
      for (std::size_t k = i; k < i + 8; ++k) {
        std::memcpy(at, utf8[code_at(k)].data(), 4);
        at += length[code_at(k)];
      }
    }
  }
  for (std::size_t k = words_end; k < n; ++k) {
    std::memcpy(at, utf8[code_at(k)].data(), 4);
    at += length[code_at(k)];
  }
  out.resize(size);
  return out;
}

}  // namespace

std::string decode_with_reader_encoding(const ReaderEncoding& encoding, std::string_view bytes) {
  if (bytes.size() > long_string) return decode_long_string(encoding, bytes);
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const char32_t ch = encoding.table.get(static_cast<std::uint8_t>(byte)).value_or(U'\uFFFD');
    if (ch < 0x80)
      out.push_back(static_cast<char>(ch));
    else
      kolvex::append_utf8(out, ch);
  }
  return out;
}

}  // namespace morvath
