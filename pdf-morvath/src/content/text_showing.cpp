#include "content/text_showing.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "content/content_geometry.h"
#include "content/reading_order.h"
#include "fonts/font_name_style.h"

namespace morvath::content {

FontRef select_font(std::string_view name_bytes, const PreparedFonts& fonts) {
  if (FontRef known = fonts.selected(name_bytes)) return known;
  auto font = std::make_shared<SelectedFont>();
  std::string name = kolvex::sanitize_utf8(name_bytes);
  const auto found = fonts.facts.find(name);
  if (found != fonts.facts.end()) font->facts = &found->second;
  const FontFacts& facts = fonts.lookup(name);
  const std::string_view judged = facts.base_font ? std::string_view(*facts.base_font) : std::string_view(name);
  font->bold = font_name_is_bold(judged) || facts.descriptor_bold;
  font->italic = font_name_is_italic(judged) || facts.descriptor_italic;
  font->name = SharedText(std::move(name));
  font->item_name =
      facts.fixed_pitch && facts.base_font ? SharedText(kolvex::sanitize_utf8(*facts.base_font)) : font->name;
  if (font->facts != nullptr) fonts.remember_selected(name_bytes, font);
  return font;
}

FontRef no_font() {
  static const FontRef none = [] {
    auto font = std::make_shared<SelectedFont>();
    font->bold = font_name_is_bold("");
    font->italic = font_name_is_italic("");
    return font;
  }();
  return none;
}

namespace {

bool is_gap_code(std::uint32_t mask, char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 && (mask >> code & 1U) != 0;
}

std::optional<std::string> decode_with(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                       std::string_view bytes, DecisionCache& decisions) {
  const std::uint32_t mask = font.facts != nullptr ? font.facts->blank_gap_codes : 0;
  const auto decode = [&](std::string_view part) {
    return decode_with_resource_fonts(kolvex::as_bytes(part), font.name.str(), fonts.fonts, run.decoders, decisions);
  };
  if (mask == 0 || bytes.empty()) return decode(bytes);
  // Each run of gap codes becomes one space between the words around it.
  std::optional<std::string> out;
  std::size_t i = 0;
  while (true) {
    std::size_t end = i;
    while (end < bytes.size() && !is_gap_code(mask, bytes[end])) ++end;
    if (end > i)
      if (auto text = decode(bytes.substr(i, end - i))) {
        if (out) {
          *out += *text;
        } else {
          out = std::move(text);
        }
      }
    if (end == bytes.size()) break;
    if (!out) out.emplace();
    if (out->empty() || out->back() != ' ') out->push_back(' ');
    i = end;
    while (i < bytes.size() && is_gap_code(mask, bytes[i])) ++i;
    if (i == bytes.size()) break;
  }
  return out;
}

// Each code's text, in drawing order. `decisions` is a scratch copy of the
// page's, so that reading a string again code by code counts for nothing.
void append_glyphs(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font, std::string_view bytes,
                   DecisionCache& decisions, std::vector<std::string>& glyphs) {
  const bool composite = font.facts != nullptr && font.facts->metrics != nullptr && font.facts->metrics->composite;
  const std::size_t width = composite ? 2 : 1;
  for (std::size_t i = 0; i + width <= bytes.size(); i += width)
    glyphs.push_back(decode_with(run, fonts, font, bytes.substr(i, width), decisions).value_or(std::string()));
}

// Right-to-left letters are never ASCII. Eight bytes at a time: shown
// strings may be a hundred megabytes.
bool has_non_ascii(std::string_view text) {
  constexpr std::uint64_t high_bits = 0x8080808080808080U;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & high_bits) != 0) return true;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  return false;
}

bool reads_rtl(std::string_view text) { return has_non_ascii(text) && reads_right_to_left(text); }

std::string joined(const std::vector<std::string>& glyphs) {
  std::string out;
  for (const std::string& glyph : glyphs) out += glyph;
  return out;
}

// Glyph texts that do not add up to the string's text (codes read
// differently alone) leave only its characters to turn round.
std::string turned(const std::vector<std::string>& glyphs, const std::string& text) {
  return reading_order(joined(glyphs) == text ? glyphs : characters_of(text));
}

}  // namespace

std::optional<std::string> decode_string(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                         std::string_view bytes) {
  return decode_with(run, fonts, font, bytes, run.decisions);
}

std::optional<std::string> decode_in_reading_order(const PageRun& run, const PreparedFonts& fonts,
                                                   const SelectedFont& font, std::string_view bytes) {
  auto text = decode_string(run, fonts, font, bytes);
  if (!text || !reads_rtl(*text)) return text;
  DecisionCache scratch = run.decisions;
  std::vector<std::string> glyphs;
  append_glyphs(run, fonts, font, bytes, scratch, glyphs);
  return turned(glyphs, *text);
}

void put_pieces_in_reading_order(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                 const OperationList& list, const Operand& array, TjPieces& pieces) {
  const FontFacts& facts = font.facts != nullptr ? *font.facts : fonts.lookup({});
  const float g = tj_gap_threshold(facts);
  const Operand* items = list.children(array);
  for (TjPiece& piece : pieces.pieces) {
    if (!reads_rtl(piece.text)) continue;
    DecisionCache scratch = run.decisions;
    std::vector<std::string> glyphs;
    std::string so_far;
    // The elements again, with the spaces split_tj put in at word gaps.
    for (std::uint32_t i = piece.first_element; i < piece.end_element && i < array.count; ++i) {
      const Operand& item = items[i];
      float n = 0;
      if (item.number(n)) {
        if (n < -g && !so_far.empty() && so_far.back() != ' ') {
          glyphs.emplace_back(" ");
          so_far.push_back(' ');
        }
      } else if (item.kind == OperandKind::String) {
        const std::size_t from = glyphs.size();
        append_glyphs(run, fonts, font, list.bytes(item), scratch, glyphs);
        for (std::size_t k = from; k < glyphs.size(); ++k) so_far += glyphs[k];
      }
    }
    piece.text = turned(glyphs, piece.text);
  }
}

float tj_gap_threshold(const FontFacts& facts) {
  if (facts.metrics == nullptr) return 120.0F;
  const float g = static_cast<float>(facts.metrics->space_width) * facts.metrics->scale * 1000.0F * 0.4F;
  return std::fmax(g, 80.0F);
}

bool is_blank(std::string_view text) { return kolvex::trim_white_space(text).empty(); }

TjPieces split_tj(const OperationList& list, const Operand& array, const FontFacts& facts, float font_size,
                  float char_spacing, float word_spacing, bool skip,
                  const std::function<std::optional<std::string>(std::string_view)>& decode) {
  TjPieces out;
  const float g = tj_gap_threshold(facts);
  const Operand* items = list.children(array);
  float s = 0;
  std::uint32_t first = 0;
  std::string buffer;
  for (std::uint32_t i = 0; i < array.count; ++i) {
    const Operand& item = items[i];
    float n = 0;
    if (item.number(n)) {
      const float d = n / -1000.0F * font_size;
      if (n < -4 * g && !skip && !buffer.empty()) {
        out.pieces.push_back({std::move(buffer), s, out.position, first, i});
        buffer.clear();
        out.position += d;
        s = out.position;
        first = i + 1;
      } else {
        out.position += d;
        if (n < -g && !skip && !buffer.empty() && buffer.back() != ' ') buffer.push_back(' ');
      }
    } else if (item.kind == OperandKind::String) {
      const std::string_view bytes = list.bytes(item);
      if (!bytes.empty()) out.has_bytes = true;
      if (facts.metrics != nullptr)
        out.position += string_advance_width(bytes, *facts.metrics, facts.byte_widths.get(), font_size, char_spacing, word_spacing);
      if (!skip)
        if (auto text = decode(bytes)) buffer += *text;
    }
  }
  if (!skip && !is_blank(buffer)) out.pieces.push_back({std::move(buffer), s, out.position, first, array.count});
  return out;
}

}  // namespace morvath::content
