#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fonts/resource_fonts.h"
#include "fonts/shown_string.h"

namespace {

using morvath::DecisionCache;
using morvath::DocumentDecoders;
using morvath::FontDecoder;
using morvath::ResourceFonts;
using morvath::UnicodeCMap;

UnicodeCMap map_of(std::uint8_t code_width, std::initializer_list<std::pair<std::uint16_t, std::string>> singles) {
  UnicodeCMap map;
  map.code_width = code_width;
  for (const auto& [code, text] : singles) map.singles.emplace(code, text);
  return map;
}

// Fonts of every kind the chain tells apart, under names that sort and
// hash apart: a one-byte decoder with a code table, a two-byte decoder with
// a secondary map (a page decision), a key without a decoder, a code
// table alone, a reader encoding, a composite font, a TeX font (no C1) and
// the math-symbol font.
struct Resources {
  DocumentDecoders decoders;
  ResourceFonts fonts;

  Resources() {
    decoders.emplace(11, FontDecoder{map_of(1, {{'a', "x"}}), std::nullopt, std::nullopt});
    decoders.emplace(12, FontDecoder{map_of(2, {{0x0041, "A"}}), map_of(2, {{0x0041, "the"}}), std::nullopt});
    fonts.decoder_keys = {{"F1", 11}, {"F2", 12}, {"F3", 99}};
    fonts.simple_encodings["F1"].set('b', U'y');
    fonts.simple_encodings["F4"].set('A', U'\u03A9');
    fonts.reader_encodings["F5"].table.set('a', U'b');
    fonts.reader_encodings["F3"].table.set('a', U'c');
    fonts.font_metrics["F6"].composite = true;
    fonts.base_fonts = {{"F7", "ABCDEF+CMR10"}, {"F8", "XYZABC+TeXcmmathssymbols"}, {"F1", "Helvetica"}};
    morvath::index_shown_fonts(fonts, decoders);
  }
};

// What the chain gives when every entry is looked up by name.
std::optional<std::string> by_name(const Resources& r, std::string_view name, const std::string& bytes,
                                   DecisionCache& cache) {
  std::optional<std::string_view> base_font;
  if (const auto found = r.fonts.base_fonts.find(name); found != r.fonts.base_fonts.end()) base_font = found->second;
  return morvath::decode_shown_bytes(kolvex::as_bytes(bytes), name, base_font, r.decoders, r.fonts.decoder_keys,
                                     r.fonts.page_decoders, r.fonts.simple_encodings, r.fonts.reader_encodings,
                                     cache, r.fonts.font_metrics);
}

std::optional<std::string> indexed(const ResourceFonts& fonts, const DocumentDecoders& decoders,
                                   std::string_view name, const std::string& bytes, DecisionCache& cache) {
  return morvath::decode_with_resource_fonts(kolvex::as_bytes(bytes), name, fonts, decoders, cache);
}

struct Case {
  const char* font;
  std::string bytes;
  std::optional<std::string> text;
  // The page decision picks the two-byte font's reading: only the agreement counts.
  bool text_known = true;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"F1", "ab\x93", "xy\xE2\x80\x9C"},
      {"F2", std::string("\x00" "A\x00" "A", 4), std::nullopt, false},
      {"F3", "a", "c"},
      {"F3", "q\x01", std::nullopt},
      {"F4", "AB", "\xCE\xA9" "B"},
      {"F5", "a", "b"},
      {"F6", "\x81" "A", "\xEF\xBF\xBD"},
      {"F7", "\x93", "\xC2\x93"},
      {"F8", "\xBD", "-"},
      {"unknown", "\x80", "\xE2\x82\xAC"},
  };
  return all;
}

TEST(ShownFontIndex, ReadsAsTheNamedEntriesDo) {
  const Resources r;
  DecisionCache named_cache;
  DecisionCache indexed_cache;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases()) {
      const auto named = by_name(r, c.font, c.bytes, named_cache);
      EXPECT_EQ(indexed(r.fonts, r.decoders, c.font, c.bytes, indexed_cache), named) << c.font;
      if (c.text_known) { EXPECT_EQ(named, c.text) << c.font; }
    }
  }
  // The two-byte decoder's page decision is recorded under its key either way.
  ASSERT_TRUE(named_cache.contains(12));
  ASSERT_TRUE(indexed_cache.contains(12));
  EXPECT_EQ(indexed_cache.at(12).bytes_seen, named_cache.at(12).bytes_seen);
}

TEST(ShownFontIndex, CopiesAndOtherDecodersFallBackToTheNames) {
  auto r = std::make_unique<Resources>();
  const ResourceFonts copy = r->fonts;
  ResourceFonts assigned;
  assigned = r->fonts;
  const DocumentDecoders other = r->decoders;
  EXPECT_NE(r->fonts.shown.find("F1", r->decoders), nullptr);
  EXPECT_EQ(copy.shown.find("F1", r->decoders), nullptr);
  EXPECT_EQ(assigned.shown.find("F1", r->decoders), nullptr);
  EXPECT_EQ(r->fonts.shown.find("F1", other), nullptr);

  // A moved set keeps its entries where they were, and its index with them.
  ResourceFonts moved = std::move(r->fonts);
  EXPECT_NE(moved.shown.find("F1", r->decoders), nullptr);
  // The set moved from keeps nothing that points into the moved maps.
  EXPECT_EQ(r->fonts.shown.find("F1", r->decoders), nullptr);  // NOLINT(bugprone-use-after-move)
  ResourceFonts assigned_by_move;
  assigned_by_move = std::move(moved);
  EXPECT_EQ(moved.shown.find("F1", r->decoders), nullptr);  // NOLINT(bugprone-use-after-move)
  moved = std::move(assigned_by_move);
  EXPECT_NE(moved.shown.find("F1", r->decoders), nullptr);

  // The copies outlive the original maps they were made from.
  DocumentDecoders decoders = std::move(r->decoders);
  r.reset();
  for (const ResourceFonts* fonts : {&copy, static_cast<const ResourceFonts*>(&assigned), static_cast<const ResourceFonts*>(&moved)}) {
    DecisionCache cache;
    for (const Case& c : cases()) {
      const auto text = indexed(*fonts, decoders, c.font, c.bytes, cache);
      if (c.text_known) EXPECT_EQ(text, c.text) << c.font;
      else EXPECT_TRUE(text.has_value()) << c.font;
    }
  }
}

}  // namespace
