// Fallback decoding and the whole shown-string chain on arbitrary strings
// with maps built from the input: a head of flags and mappings makes the
// decoder, the code table and the reader's encoding, the rest is cut into
// strings shown in turn on one page; every text then goes through the clean-up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts/byte_reading.h"
#include "fonts/decoded_text_cleanup.h"
#include "fonts/fallback_decoding.h"
#include "fonts/font_name_style.h"
#include "fonts/plausibility_score.h"
#include "fonts/shown_string.h"
#include "fonts/symbol_font_text.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() << 8 | byte()); }
  std::uint32_t u32() { return std::uint32_t{u16()} << 16 | u16(); }
  kolvex::ByteView take(std::size_t n) {
    n = std::min(n, size - pos);
    const kolvex::ByteView out(data + pos, n);
    pos += n;
    return out;
  }
};

morvath::UnicodeCMap read_map(Input& in) {
  morvath::UnicodeCMap map;
  const std::uint8_t flags = in.byte();
  map.code_width = flags & 3;
  map.pass_through = (flags & 4) != 0;
  const std::size_t singles = in.byte() % 32;
  for (std::size_t i = 0; i < singles; ++i) {
    const std::uint16_t code = in.u16();
    const kolvex::ByteView text = in.take(in.byte() % 8);
    map.singles[code] = std::string(text.begin(), text.end());
  }
  const std::size_t ranges = in.byte() % 8;
  for (std::size_t i = 0; i < ranges; ++i) {
    morvath::RangeMapping r;
    r.first_code = in.u16();
    r.last_code = in.u16();
    r.base_code_point = in.u32();
    map.ranges.push_back(r);
  }
  morvath::sort_cmap_ranges(map);
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t flags = in.byte();
  morvath::FontDecoder decoder{read_map(in), std::nullopt, std::nullopt};
  if (flags & 1) decoder.secondary = read_map(in);
  if (flags & 2) decoder.tertiary = read_map(in);
  const bool windows_c1 = (flags & 4) != 0;

  morvath::SimpleEncodings encodings;
  if (flags & 8) {
    morvath::CodeTable table;
    const std::size_t entries = in.byte() % 16;
    for (std::size_t i = 0; i < entries; ++i) table.set(in.byte(), static_cast<char32_t>(in.u32()));
    encodings.emplace("F1", table);
  }
  morvath::DecoderKeys keys;
  if (flags & 16) keys.emplace("F1", in.u32());

  // The same fonts for the shown-string chain: F1's decoder by key or by
  // name, F2 with only the tables.
  morvath::DocumentDecoders document;
  morvath::PageDecoders page;
  if (flags & 16) {
    document.emplace(keys.at("F1"), decoder);
  } else {
    page.emplace("F1", decoder);
  }
  morvath::ReaderEncodings readers;
  if (flags & 32) {
    morvath::ReaderEncoding reader;
    const std::size_t entries = in.byte() % 16;
    for (std::size_t i = 0; i < entries; ++i) reader.table.set(in.byte(), static_cast<char32_t>(in.u32() % 0x110000));
    readers.emplace("F2", reader);
  }
  morvath::FontMetricsMap metrics;
  metrics["F2"].composite = (flags & 64) != 0;
  const char* base_fonts[] = {"ABCDEF+CMR10", "Wingdings", "XYZ+TeXcmmathssymbols", "Helvetica"};
  const std::string_view base_font = base_fonts[in.byte() % 4];
  morvath::DecisionCache shown_cache;

  morvath::DecisionCache cache;
  while (in.pos < in.size) {
    const std::size_t length = in.byte();
    const kolvex::ByteView string = in.take(length);
    const char* font = (length & 1) ? "F1" : "F2";
    const auto text = morvath::decode_with_fallbacks(decoder, string, font, windows_c1, encodings, keys, cache);
    if (text) {
      const std::string cleaned = morvath::clean_decoded_text(*text);
      (void)morvath::english_plausibility_score(cleaned);
      (void)morvath::apply_windows_c1(*text, windows_c1);
    }
    for (const char* name : {"F1", "F2"})
      (void)morvath::decode_shown_bytes(string, name, base_font, document, keys, page, encodings, readers,
                                        shown_cache, metrics);
    (void)morvath::latin1_text(string);
    (void)morvath::decode_symbol_font(string, std::string_view("Symbol"));
    const std::string_view name(reinterpret_cast<const char*>(string.data()), string.size());
    (void)morvath::font_name_is_bold(name);
    (void)morvath::font_name_is_italic(name);
    (void)morvath::clean_decoded_text(name);
  }
  return 0;
}
