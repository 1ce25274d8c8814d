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

// Symbol-font private-use codes, the TeX math-symbol font's codes, then C1.
std::string finish(std::string text, std::optional<std::string_view> base_font, bool windows_c1) {
  // U+F000-U+F0FF is EF 80 80 to EF 83 BF in UTF-8.
  if (text.find("\xEF\x80") != std::string::npos || text.find("\xEF\x81") != std::string::npos ||
      text.find("\xEF\x82") != std::string::npos || text.find("\xEF\x83") != std::string::npos) {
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
  if (base_font) {
    const std::string_view name = after_subset_prefix(*base_font);
    if (kolvex::equals_ascii_ci(name, "texcmmathssymbols")) {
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

// This runs for every string shown, and a page's strings switch among a few
// fonts: the answers for the last few base names are kept.
bool base_name_reads_windows_c1(std::string_view base_font) {
  struct Answer {
    std::string name;
    bool windows_c1 = true;
  };
  thread_local std::array<Answer, 4> answers;
  thread_local std::size_t next = 0;
  for (const Answer& answer : answers)
    if (!answer.name.empty() && answer.name == base_font) return answer.windows_c1;
  const bool windows_c1 = name_reads_windows_c1(base_font);
  answers[next].name.assign(base_font);
  answers[next].windows_c1 = windows_c1;
  next = (next + 1) % answers.size();
  return windows_c1;
}

bool reads_windows_c1(bool composite, std::optional<std::string_view> base_font) {
  return !composite && (!base_font || base_name_reads_windows_c1(*base_font));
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

std::optional<std::string> decode_shown_bytes(kolvex::ByteView bytes, std::string_view font_name,
                                              std::optional<std::string_view> base_font,
                                              const DocumentDecoders& document_decoders,
                                              const DecoderKeys& decoder_keys, const PageDecoders& page_decoders,
                                              const SimpleEncodings& simple_encodings,
                                              const ReaderEncodings& reader_encodings, DecisionCache& decision_cache,
                                              const FontMetricsMap& font_metrics) {
  const FontMetrics* metrics = find_in(font_metrics, font_name);
  const bool composite = metrics != nullptr && metrics->composite;
  const bool windows_c1 = reads_windows_c1(composite, base_font);
  const std::size_t n = bytes.size();
  const auto done = [&](std::string text) { return std::optional<std::string>(finish(std::move(text), base_font, windows_c1)); };
  const auto any_high = [&] { return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x80; }); };

  bool decoder_failed = false;
  if (const FontDecoder* d = find_in(page_decoders, font_name)) {
    if (auto text = decode_with_fallbacks(*d, bytes, font_name, windows_c1, simple_encodings, decoder_keys,
                                          decision_cache))
      return done(std::move(*text));
    decoder_failed = true;
  }
  const DecoderKey* key = find_in(decoder_keys, font_name);
  if (key != nullptr) {
    if (const auto found = document_decoders.find(*key); found != document_decoders.end()) {
      if (auto text = decode_with_fallbacks(found->second, bytes, font_name, windows_c1, simple_encodings,
                                            decoder_keys, decision_cache))
        return done(std::move(*text));
      decoder_failed = true;
    }
  }

  if (composite && any_high()) {
    std::string text;
    for (std::size_t i = 0, count = std::max<std::size_t>(1, n / 2); i < count; ++i) text += "\xEF\xBF\xBD";
    return done(std::move(text));
  }

  if (const CodeTable* table = find_in(simple_encodings, font_name); table && !table->empty() && n > 0) {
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

  if (const ReaderEncoding* encoding = find_in(reader_encodings, font_name)) {
    std::string t = apply_windows_c1(decode_with_reader_encoding(*encoding, as_text(bytes)), windows_c1);
    if (t.find("\xEF\xBF\xBD") == std::string::npos) return done(std::move(t));
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }))
      return done(latin1_text(bytes));
    if (auto symbol = decode_symbol_font(bytes, base_font)) return done(std::move(*symbol));
    if (decoder_failed || key != nullptr) return std::nullopt;
  }

  if (auto symbol = decode_symbol_font(bytes, base_font)) return done(std::move(*symbol));
  std::string text;
  text.reserve(n);
  for (const std::uint8_t b : bytes) append_byte(text, b, windows_c1);
  return done(std::move(text));
}

}  // namespace morvath
