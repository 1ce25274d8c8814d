#include "fonts/shown_string.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text/ascii_case.h"
#include "base/text/utf16.h"
#include "base/text/utf8.h"
#include "fonts/byte_reading.h"
#include "fonts/plausibility_score.h"
#include "fonts/symbol_font_text.h"

namespace morvath {
namespace {

constexpr std::array<std::string_view, 14> no_c1_four = {"cmmi", "cmsy", "cmex", "cmtt", "cmss", "cmti", "ecrm",
                                                         "ecbx", "ecti", "tcrm", "tctt", "msam", "msbm", "ttdc"};
constexpr std::array<std::string_view, 4> no_c1_words = {"math", "symbol", "dingbat", "emoji"};

std::string_view after_subset_prefix(std::string_view base_font) {
  const std::size_t plus = base_font.rfind('+');
  return plus == std::string_view::npos ? base_font : base_font.substr(plus + 1);
}

std::string_view as_text(kolvex::ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void append_byte(std::string& out, std::uint8_t b, bool windows_c1) {
  if (windows_c1) {
    if (const auto c = windows_1252_c1(b)) {
      kolvex::append_utf8(out, *c);
      return;
    }
  }
  kolvex::append_utf8(out, b);
}

// U+F000-U+F0FF is EF 80 80 to EF 83 BF in UTF-8.
bool has_private_symbol_code(std::string_view text) { return has_utf8_lead_pair(text, '\xEF', 0x80, 0x83); }

bool is_math_symbols_font(std::optional<std::string_view> base_font) {
  return base_font && kolvex::equals_ascii_ci(after_subset_prefix(*base_font), "texcmmathssymbols");
}

// Symbol-font private-use codes, the TeX math-symbol font's codes, then C1.
std::string finish(std::string text, bool math_symbols, bool windows_c1) {
  // Private-use codes lead with EF, C1 controls with C2: two searches for
  // one byte settle that neither is there.
  if (!math_symbols && text.find('\xEF') == std::string::npos && text.find('\xC2') == std::string::npos) return text;
  if (has_private_symbol_code(text)) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
      char32_t c = kolvex::next_utf8_char(text, pos);
      if (c == 0xF0A1 || c == 0xF0A7 || c == 0xF0B7) {
        c = 0x2022;
      } else if (c == 0xF0FC) {
        c = 0x2713;
      } else if (c >= 0xF020 && c <= 0xF0FF) {
        c -= 0xF000;
      }
      kolvex::append_utf8(out, c);
    }
    text = std::move(out);
  }
  if (math_symbols) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t c = kolvex::next_utf8_char(text, pos);
      switch (c) {
        case 0xBC: out += '='; break;
        case 0xBD: out += '-'; break;
        case 0xDE: out += ')'; break;
        case 0xF0: out += '('; break;
        case 0xFE: out += '+'; break;
        default: kolvex::append_utf8(out, c);
      }
    }
    text = std::move(out);
  }
  return apply_windows_c1(std::move(text), windows_c1);
}

bool name_reads_windows_c1(std::string_view base_font) {
  const std::string_view n = after_subset_prefix(base_font);
  if (kolvex::starts_with_ascii_ci(n, "cmr") || kolvex::starts_with_ascii_ci(n, "cmb")) return false;
  for (const std::string_view p : no_c1_four)
    if (kolvex::starts_with_ascii_ci(n, p)) return false;
  for (const std::string_view w : no_c1_words)
    if (kolvex::contains_ascii_ci(n, w)) return false;
  return true;
}

template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::string_view key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

bool reads_windows_c1(bool composite, std::optional<std::string_view> base_font) {
  return !composite && (!base_font || name_reads_windows_c1(*base_font));
}

}  // namespace

bool reads_windows_c1(std::string_view font_name, std::optional<std::string_view> base_font,
                      const FontMetricsMap& font_metrics) {
  const FontMetrics* m = find_in(font_metrics, font_name);
  return reads_windows_c1(m != nullptr && m->composite, base_font);
}

std::optional<std::string> decode_shown_string(const reader::PdfObject& operand, std::string_view font_name,
                                               std::optional<std::string_view> base_font,
                                               const DocumentDecoders& document_decoders,
                                               const DecoderKeys& decoder_keys, const PageDecoders& page_decoders,
                                               const SimpleEncodings& simple_encodings,
                                               const ReaderEncodings& reader_encodings, DecisionCache& decision_cache,
                                               const FontMetricsMap& font_metrics) {
  const std::optional<std::string> bytes = operand.string_bytes();
  if (!bytes) return std::nullopt;
  return decode_shown_bytes(kolvex::as_bytes(*bytes), font_name, base_font, document_decoders, decoder_keys,
                            page_decoders, simple_encodings, reader_encodings, decision_cache, font_metrics);
}

ShownFont find_shown_font(std::string_view font_name, std::optional<std::string_view> base_font,
                          const DocumentDecoders& document_decoders, const DecoderKeys& decoder_keys,
                          const PageDecoders& page_decoders, const SimpleEncodings& simple_encodings,
                          const ReaderEncodings& reader_encodings, const FontMetricsMap& font_metrics) {
  ShownFont font;
  const FontMetrics* metrics = find_in(font_metrics, font_name);
  font.composite = metrics != nullptr && metrics->composite;
  font.base_font = base_font;
  font.windows_c1 = reads_windows_c1(font.composite, base_font);
  font.math_symbols = is_math_symbols_font(base_font);
  font.page_decoder = find_in(page_decoders, font_name);
  if (const DecoderKey* key = find_in(decoder_keys, font_name)) {
    font.key = *key;
    if (const auto found = document_decoders.find(*key); found != document_decoders.end())
      font.document_decoder = &found->second;
  }
  font.table = find_in(simple_encodings, font_name);
  font.reader_encoding = find_in(reader_encodings, font_name);
  return font;
}

std::optional<std::string> decode_shown_bytes(kolvex::ByteView bytes, std::string_view font_name,
                                              std::optional<std::string_view> base_font,
                                              const DocumentDecoders& document_decoders,
                                              const DecoderKeys& decoder_keys, const PageDecoders& page_decoders,
                                              const SimpleEncodings& simple_encodings,
                                              const ReaderEncodings& reader_encodings, DecisionCache& decision_cache,
                                              const FontMetricsMap& font_metrics) {
  const ShownFont font = find_shown_font(font_name, base_font, document_decoders, decoder_keys, page_decoders,
                                         simple_encodings, reader_encodings, font_metrics);
  return decode_shown_font_bytes(bytes, font, decision_cache);
}

std::optional<std::string> decode_shown_font_bytes(kolvex::ByteView bytes, const ShownFont& font,
                                                   DecisionCache& decision_cache) {
  const std::optional<std::string_view> base_font = font.base_font;
  const bool composite = font.composite;
  const bool windows_c1 = font.windows_c1;
  const std::size_t n = bytes.size();
  const auto done = [&](std::string text) {
    return std::optional<std::string>(finish(std::move(text), font.math_symbols, windows_c1));
  };
  const auto any_high = [&] { return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80; }); };
  // The code table as the decoders read it: an entry of the font's name.
  const auto decode_with = [&](const FontDecoder& decoder) {
    return decode_with_fallbacks(decoder, bytes, decoder.primary.code_width == 1 ? font.table : nullptr,
                                 font.key.value_or(0), windows_c1, decision_cache);
  };

  // Printable ASCII that the font's own encoding reads as itself, with no
  // decoder and no code-table entry for it: every step below leaves such
  // text as it is.
  if (font.page_decoder == nullptr && font.document_decoder == nullptr && font.reader_encoding != nullptr && n > 0 &&
      std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) {
        return b >= 0x20 && b <= 0x7E && font.reader_encoding->table.get(b) == char32_t{b} &&
               !(font.table != nullptr && font.table->get(b));
      }))
    return std::string(as_text(bytes));

  bool decoder_failed = false;
  if (font.page_decoder != nullptr) {
    if (auto text = decode_with(*font.page_decoder)) return done(std::move(*text));
    decoder_failed = true;
  }
  if (font.document_decoder != nullptr) {
    if (auto text = decode_with(*font.document_decoder)) return done(std::move(*text));
    decoder_failed = true;
  }

  if (composite && any_high()) {
    std::string text;
    for (std::size_t i = 0, count = std::max<std::size_t>(1, n / 2); i < count; ++i) text += "\xEF\xBF\xBD";
    return done(std::move(text));
  }

  if (const CodeTable* table = font.table; table && !table->empty() && n > 0) {
    if (std::any_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return table->get(b).has_value(); })) {
      std::string text;
      for (const std::uint8_t b : bytes) {
        if (const auto c = table->get(b)) {
          kolvex::append_utf8(text, *c);
        } else if (b >= 0x20) {
          append_byte(text, b, windows_c1);
        }
      }
      if (!text.empty()) return done(std::move(text));
    }
  }

  if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return done(kolvex::utf16be_to_utf8_lossy(as_text(bytes).substr(2)));
  if (n >= 4 && n % 2 == 0 && 4 * static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), 0)) > n) {
    std::string text = kolvex::utf16be_to_utf8_lossy(as_text(bytes));
    if (english_plausibility_score(text) >= 1) return done(std::move(text));
  }

  if (any_high() && kolvex::is_valid_utf8(as_text(bytes))) return done(std::string(as_text(bytes)));

  if (const ReaderEncoding* encoding = font.reader_encoding) {
    std::string t = apply_windows_c1(decode_with_reader_encoding(*encoding, as_text(bytes)), windows_c1);
    if (t.find("\xEF\xBF\xBD") == std::string::npos) return done(std::move(t));
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }))
      return done(latin1_text(bytes));
    if (auto symbol = decode_symbol_font(bytes, base_font)) return done(std::move(*symbol));
    if (decoder_failed || font.key) return std::nullopt;
  }

  if (auto symbol = decode_symbol_font(bytes, base_font)) return done(std::move(*symbol));
  std::string text;
  text.reserve(n);
  for (const std::uint8_t b : bytes) append_byte(text, b, windows_c1);
  return done(std::move(text));
}

}  // namespace morvath
