#include "fonts/fallback_decoding.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "fonts/byte_reading.h"
#include "fonts/plausibility_score.h"

namespace morvath {
namespace {

// A mapping that holds U+FFFD counts as no mapping.
// Whether a mapping's text holds U+FFFD (three bytes: most are shorter).
bool holds_replacement(std::string_view text) {
  return text.size() >= kolvex::replacement_character.size() &&
         text.find(kolvex::replacement_character) != std::string_view::npos;
}

std::optional<std::string> clean_lookup(const UnicodeCMap& map, std::uint16_t code) {
  auto hit = cmap_lookup(map, code);
  if (hit && holds_replacement(*hit)) return std::nullopt;
  return hit;
}

// clean_lookup's text appended to `out`, without a copy of a single
// mapping; false (nothing appended) when it gives none.
bool append_clean(std::string& out, const UnicodeCMap& map, std::uint16_t code) {
  if (const auto it = map.singles.find(code); it != map.singles.end()) {
    // A single mapping hides the ranges, also when it holds U+FFFD.
    if (holds_replacement(it->second)) return false;
    out += it->second;
    return true;
  }
  if (auto hit = clean_lookup(map, code)) {
    out += *hit;
    return true;
  }
  return false;
}

// decode_single_byte_code's text (the header gives the order) appended to
// `out`, with no string of its own per byte; false when it gives none.
bool append_single_byte_code(std::string& out, const FontDecoder& decoder, const CodeTable* table, bool windows_c1,
                             std::uint8_t code) {
  if (append_clean(out, decoder.primary, code)) return true;
  if (decoder.tertiary && append_clean(out, *decoder.tertiary, code)) return true;
  if (table)
    if (auto ch = table->get(code)) {
      kolvex::append_utf8(out, *ch);
      return true;
    }
  if (code < 0x20) return false;
  const auto c1 = windows_c1 ? windows_1252_c1(code) : std::nullopt;
  kolvex::append_utf8(out, c1 ? *c1 : static_cast<char32_t>(code));
  return true;
}

bool is_surrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

std::size_t chars(std::string_view text) { return kolvex::count_code_points(text); }

std::int32_t score(std::string_view text) { return english_plausibility_score(text); }

// Whether a candidate beats the current pick by more than margin points,
// without overflow at the ends of the score range.
bool scores_above(std::string_view candidate, std::string_view current, std::int64_t margin) {
  return std::int64_t{score(candidate)} > std::int64_t{score(current)} + margin;
}

// The tertiary map replaces a pick that reads less than half the codes, or
// that it beats on plausibility.
const std::string& with_tertiary(const std::string& pick, const std::string& tertiary, std::size_t codes) {
  if (!tertiary.empty() && 2 * chars(pick) < codes) return tertiary;
  if (scores_above(tertiary, pick, 3)) return tertiary;
  return pick;
}

std::optional<std::string> some_text(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// `text` written `times` times, each copy after the first doubling what
// is already there.
void append_repeated(std::string& out, const std::string& text, std::size_t times) {
  if (times == 0 || text.empty()) return;
  const std::size_t start = out.size();
  out += text;
  for (std::size_t done = 1; done < times;) {
    const std::size_t more = std::min(done, times - done);
    out.append(out, start, more * text.size());
    done += more;
  }
}

// How many bytes from `i` on equal bytes[i]; a long run is measured eight
// bytes at a time.
std::size_t same_byte_run(kolvex::ByteView bytes, std::size_t i) {
  const std::uint8_t b = bytes[i];
  std::size_t end = i + 1;
  if (end < bytes.size() && bytes[end] == b) {
    const std::uint64_t repeated = b * std::uint64_t{0x0101010101010101U};
    for (std::uint64_t word = 0; end + 8 <= bytes.size(); end += 8) {
      std::memcpy(&word, bytes.data() + end, 8);
      if (word != repeated) break;
    }
  }
  while (end < bytes.size() && bytes[end] == b) ++end;
  return end - i;
}

std::optional<std::string> decode_one_byte_font(const FontDecoder& decoder, kolvex::ByteView bytes,
                                                const CodeTable* table, bool windows_c1) {
  std::string out;
  // A long string repeats few codes: each one is looked up once, and the
  // text is sized once before it is written.
  constexpr std::size_t long_string = 256;
  if (bytes.size() < long_string) {
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) append_single_byte_code(out, decoder, table, windows_c1, b);
    return some_text(std::move(out));
  }
  std::array<std::string, 256> texts;
  std::bitset<256> known;
  std::size_t size = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t b = bytes[i];
    const std::size_t run = same_byte_run(bytes, i);
    if (!known[b]) {
      append_single_byte_code(texts[b], decoder, table, windows_c1, b);
      known.set(b);
    }
    size += texts[b].size() * run;
    i += run;
  }
  out.reserve(size);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t b = bytes[i];
    const std::size_t run = same_byte_run(bytes, i);
    append_repeated(out, texts[b], run);
    i += run;
  }
  return some_text(std::move(out));
}

// An odd-length string for a two-byte font may really be one-byte codes:
// the clean one-byte mappings, when there is any.
std::optional<std::string> odd_string_as_bytes(const UnicodeCMap& primary, kolvex::ByteView bytes) {
  std::string out;
  bool any = false;
  for (std::uint8_t b : bytes) any = append_clean(out, primary, b) || any;
  if (!any) return std::nullopt;
  return out;
}

}  // namespace

std::string decode_with_map(const UnicodeCMap& map, kolvex::ByteView bytes) {
  std::string out;
  std::size_t codes = 0;
  std::size_t failures = 0;
  if (map.code_width == 1) {
    codes = bytes.size();
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
      if (append_clean(out, map, b)) continue;
      ++failures;
      if (b >= 0x20) kolvex::append_utf8(out, b);
    }
  } else {
    codes = bytes.size() / 2;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < codes; ++i) {
      const auto code = static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
      if (append_clean(out, map, code)) continue;
      if (map.pass_through && !is_surrogate(code)) {
        if (code == 0x09 || code == 0x0A) {
          out += static_cast<char>(code);
          continue;
        }
        if (code >= 0x20 && (code < 0x7F || code > 0x9F)) {
          kolvex::append_utf8(out, code);
          continue;
        }
      }
      ++failures;
    }
  }
  if (codes > 0 && failures > codes / 2) return {};
  return out;
}

std::optional<std::string> decode_single_byte_code(const FontDecoder& decoder, const CodeTable* table,
                                                   bool windows_c1, std::uint8_t code) {
  std::string out;
  if (!append_single_byte_code(out, decoder, table, windows_c1, code)) return std::nullopt;
  return out;
}

std::optional<std::string> decode_with_fallbacks(const FontDecoder& decoder, kolvex::ByteView bytes,
                                                 std::string_view font_name, bool windows_c1,
                                                 const SimpleEncodings& simple_encodings,
                                                 const DecoderKeys& decoder_keys, DecisionCache& decision_cache) {
  const CodeTable* table = nullptr;
  DecoderKey key = 0;
  // Each map is read only by the path that needs it.
  if (decoder.primary.code_width == 1) {
    if (const auto found = simple_encodings.find(font_name); found != simple_encodings.end()) table = &found->second;
  } else if (const auto found = decoder_keys.find(font_name); found != decoder_keys.end()) {
    key = found->second;
  }
  return decode_with_fallbacks(decoder, bytes, table, key, windows_c1, decision_cache);
}

std::optional<std::string> decode_with_fallbacks(const FontDecoder& decoder, kolvex::ByteView bytes,
                                                 const CodeTable* table, DecoderKey key, bool windows_c1,
                                                 DecisionCache& decision_cache) {
  if (decoder.primary.code_width == 1) return decode_one_byte_font(decoder, bytes, table, windows_c1);

  const std::size_t n = bytes.size();
  const std::size_t codes = n / 2;
  if (n % 2 == 1)
    if (auto text = odd_string_as_bytes(decoder.primary, bytes)) return text;

  if (!decoder.secondary) {
    std::string primary = decode_with_map(decoder.primary, bytes);
    if (primary.empty()) return std::nullopt;
    if (!decoder.tertiary) return primary;
    // This pick may be empty text, unlike the one below.
    return with_tertiary(primary, decode_with_map(*decoder.tertiary, bytes), codes);
  }

  auto record_it = decision_cache.find(key);
  // Once the page's choice is made, the other map is read only when the
  // chosen one gives nothing.
  std::optional<std::string> primary_read;
  std::optional<std::string> secondary_read;
  if (record_it != decision_cache.end()) {
    const FallbackChoice choice = record_it->second.choice;
    if (choice == FallbackChoice::Primary) {
      primary_read = decode_with_map(decoder.primary, bytes);
      if (!primary_read->empty()) return primary_read;
    } else if (choice == FallbackChoice::Secondary) {
      secondary_read = decode_with_map(*decoder.secondary, bytes);
      if (!secondary_read->empty()) return secondary_read;
    }
  } else {
    record_it = decision_cache.emplace(key, FallbackDecision{}).first;
  }
  const std::string primary = primary_read ? std::move(*primary_read) : decode_with_map(decoder.primary, bytes);
  const std::string secondary =
      secondary_read ? std::move(*secondary_read) : decode_with_map(*decoder.secondary, bytes);
  FallbackDecision& record = record_it->second;
  record.bytes_seen = kolvex::saturating_add<std::uint64_t>(record.bytes_seen, n);

  const std::string* pick = &primary;
  switch (record.choice) {
    case FallbackChoice::Undecided:
      record.primary_text += primary;
      record.secondary_text += secondary;
      if (record.bytes_seen < fallback_decision_bytes) {
        if (primary.empty() || (!secondary.empty() && scores_above(secondary, primary, 3))) pick = &secondary;
      } else {
        record.choice = scores_above(record.secondary_text, record.primary_text, 5) ? FallbackChoice::Secondary
                                                                                     : FallbackChoice::Primary;
        // The texts are read only for this choice; keeping them would hold
        // a second copy of the page's text for nothing.
        std::string().swap(record.primary_text);
        std::string().swap(record.secondary_text);
        if (record.choice == FallbackChoice::Secondary) pick = &secondary;
      }
      break;
    case FallbackChoice::Secondary:
      pick = &secondary;
      break;
    case FallbackChoice::Primary:
      break;
  }

  if (!decoder.tertiary) return some_text(*pick);
  const std::string tertiary = decode_with_map(*decoder.tertiary, bytes);
  return some_text(pick->empty() && !tertiary.empty() ? tertiary : with_tertiary(*pick, tertiary, codes));
}

}  // namespace morvath
