#include "content/text_showing.h"

#include <cmath>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "content/content_geometry.h"
#include "fonts/font_name_style.h"

namespace morvath::content {

FontRef select_font(std::string_view name_bytes, const PreparedFonts& fonts) {
  auto font = std::make_shared<SelectedFont>();
  std::string name = kolvex::sanitize_utf8(name_bytes);
  const auto found = fonts.facts.find(name);
  if (found != fonts.facts.end()) font->facts = &found->second;
  const FontFacts& facts = fonts.lookup(name);
  const std::string_view judged = facts.base_font ? std::string_view(*facts.base_font) : std::string_view(name);
  font->bold = font_name_is_bold(judged) || facts.descriptor_bold;
  font->italic = font_name_is_italic(judged) || facts.descriptor_italic;
  font->name = SharedText(std::move(name));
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

}  // namespace

std::optional<std::string> decode_string(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                         std::string_view bytes) {
  const std::uint32_t mask = font.facts != nullptr ? font.facts->blank_gap_codes : 0;
  const auto decode = [&](std::string_view part) {
    return decode_with_resource_fonts(kolvex::as_bytes(part), font.name.str(), fonts.fonts, run.decoders,
                                      run.decisions);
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
  std::string buffer;
  for (std::uint32_t i = 0; i < array.count; ++i) {
    const Operand& item = items[i];
    float n = 0;
    if (item.number(n)) {
      const float d = n / -1000.0F * font_size;
      if (n < -4 * g && !skip && !buffer.empty()) {
        out.pieces.push_back({std::move(buffer), s, out.position});
        buffer.clear();
        out.position += d;
        s = out.position;
      } else {
        out.position += d;
        if (n < -g && !skip && !buffer.empty() && buffer.back() != ' ') buffer.push_back(' ');
      }
    } else if (item.kind == OperandKind::String) {
      const std::string_view bytes = list.bytes(item);
      if (!bytes.empty()) out.has_bytes = true;
      if (facts.metrics != nullptr)
        out.position += string_advance_width(bytes, *facts.metrics, font_size, char_spacing, word_spacing);
      if (!skip)
        if (auto text = decode(bytes)) buffer += *text;
    }
  }
  if (!skip && !is_blank(buffer)) out.pieces.push_back({std::move(buffer), s, out.position});
  return out;
}

}  // namespace morvath::content
