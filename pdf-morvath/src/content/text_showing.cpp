#include "content/text_showing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "base/text/normalize.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "content/content_geometry.h"
#include "content/first_word.h"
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

// A string's glyphs, each code's text in drawing order, laid over the text
// of the whole string as they come: where every glyph continues the text,
// their boundaries are marked on it; where one does not (codes read
// differently alone), the text's characters are turned round instead.
// The codes are read with a scratch copy of the page's decisions, so that
// reading a string again code by code counts for nothing.
class GlyphCut {
 public:
  GlyphCut(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font, std::string_view text)
      : run_(run), fonts_(fonts), font_(font), text_(text), starts_(text.size()), scratch_(run.decisions) {
    const bool composite = font.facts != nullptr && font.facts->metrics != nullptr && font.facts->metrics->composite;
    width_ = composite ? 2 : 1;
  }

  void add_codes(std::string_view bytes) {
    for (std::size_t i = 0; fits_ && i + width_ <= bytes.size(); i += width_) add(glyph(bytes.substr(i, width_)));
  }

  void add(std::string_view glyph) {
    if (!fits_ || glyph.empty()) return;
    if (text_.substr(pos_, glyph.size()) != glyph) {
      fits_ = false;
      return;
    }
    starts_.set(pos_);
    pos_ += glyph.size();
  }

  // The glyphs so far end in something other than a space.
  bool open_word() const { return pos_ > 0 && text_[pos_ - 1] != ' '; }

  std::string in_reading_order() const {
    return fits_ && pos_ == text_.size() ? reading_order(text_, starts_) : reading_order(text_, character_starts(text_));
  }

  // Right-to-left text of presentation forms, each glyph spelled out on its
  // own, so that a ligature's letters (a form's, or several a ToUnicode map
  // gives one code) keep their order when the glyphs are turned round.
  // Nothing when the glyphs do not add up to the text, or a form stays:
  // the decoded-text clean-up then turns the characters round as before.
  std::optional<std::string> spelled_out_in_reading_order() {
    if (!fits_ || pos_ != text_.size()) return std::nullopt;
    std::string spelled;
    spelled.reserve(text_.size());
    GlyphStarts starts;
    std::unordered_map<std::string_view, std::string> known;
    for (std::size_t at = starts_.next(0); at < text_.size();) {
      const std::size_t end = starts_.next(at + 1);
      const std::string_view glyph = text_.substr(at, end - at);
      at = end;
      auto found = known.find(glyph);
      if (found == known.end()) found = known.emplace(glyph, kolvex::normalize_nfkc(glyph)).first;
      if (found->second.empty()) continue;
      starts.resize(spelled.size() + found->second.size());
      starts.set(spelled.size());
      spelled += found->second;
    }
    if (has_presentation_form(spelled) || !reads_right_to_left(spelled)) return std::nullopt;
    return reading_order(spelled, starts);
  }

 private:
  // A code's text. Once the scratch decisions are all made, a code reads
  // the same every time: it is kept, and a long string costs a look-up a
  // glyph.
  std::string_view glyph(std::string_view code) {
    std::uint32_t index = 0;
    for (const char c : code) index = index << 8 | static_cast<unsigned char>(c);
    if (const std::string* kept = known(index)) return *kept;
    const std::size_t keys = scratch_.size();
    last_ = decode_with(run_, fonts_, font_, code, scratch_).value_or(std::string());
    if (scratch_.size() == keys && settled()) return keep(index, last_);
    return last_;
  }

  const std::string* known(std::uint32_t index) const {
    if (width_ == 1) return index < known_bytes_.size() && known_bytes_[index] ? &*known_bytes_[index] : nullptr;
    const auto found = known_codes_.find(index);
    return found != known_codes_.end() ? &found->second : nullptr;
  }

  std::string_view keep(std::uint32_t index, const std::string& text) {
    if (width_ != 1) return known_codes_.try_emplace(index, text).first->second;
    if (known_bytes_.empty()) known_bytes_.resize(256);
    return *(known_bytes_[index] = text);
  }

  bool settled() const {
    return std::all_of(scratch_.begin(), scratch_.end(),
                       [](const auto& entry) { return entry.second.choice != FallbackChoice::Undecided; });
  }

  const PageRun& run_;
  const PreparedFonts& fonts_;
  const SelectedFont& font_;
  std::string_view text_;
  GlyphStarts starts_;
  DecisionCache scratch_;
  std::size_t width_ = 1;
  std::size_t pos_ = 0;
  bool fits_ = true;
  // The codes read so far: a table of every one-byte code; two-byte codes
  // by a map, a table of all 65,536 costing megabytes a string.
  std::vector<std::optional<std::string>> known_bytes_;
  std::unordered_map<std::uint32_t, std::string> known_codes_;
  std::string last_;
};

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

}  // namespace

std::optional<std::string> decode_string(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                         std::string_view bytes) {
  return decode_with(run, fonts, font, bytes, run.decisions);
}

std::optional<std::string> decode_in_reading_order(const PageRun& run, const PreparedFonts& fonts,
                                                   const SelectedFont& font, std::string_view bytes) {
  auto text = decode_string(run, fonts, font, bytes);
  if (!text || !has_non_ascii(*text)) return text;
  if (reads_right_to_left(*text)) {
    // Turning the text round keeps its size: text the item budget has no
    // room for is dropped as it is, unturned.
    if (!run.item_fits(text->size())) return text;
    GlyphCut cut(run, fonts, font, *text);
    cut.add_codes(bytes);
    return cut.in_reading_order();
  }
  if (!has_presentation_form(*text)) return text;
  GlyphCut cut(run, fonts, font, *text);
  cut.add_codes(bytes);
  if (auto spelled = cut.spelled_out_in_reading_order()) return spelled;
  return text;
}

void put_pieces_in_reading_order(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                 const OperationList& list, const Operand& array, TjPieces& pieces) {
  const FontFacts& facts = font.facts != nullptr ? *font.facts : fonts.lookup({});
  const float g = tj_gap_threshold(facts);
  const Operand* items = list.children(array);
  for (TjPiece& piece : pieces.pieces) {
    if (!has_non_ascii(piece.text)) continue;
    const bool right_to_left = reads_right_to_left(piece.text);
    if (!right_to_left && !has_presentation_form(piece.text)) continue;
    GlyphCut cut(run, fonts, font, piece.text);
    // The elements again, with the spaces split_tj put in at word gaps.
    for (std::uint32_t i = piece.first_element; i < piece.end_element && i < array.count; ++i) {
      const Operand& item = items[i];
      float n = 0;
      if (item.number(n)) {
        if (n < -g && cut.open_word()) cut.add(" ");
      } else if (item.kind == OperandKind::String) {
        cut.add_codes(list.bytes(item));
      }
    }
    if (right_to_left) {
      piece.text = cut.in_reading_order();
      piece.first_word.reset();
    } else if (auto spelled = cut.spelled_out_in_reading_order()) {
      piece.text = std::move(*spelled);
      piece.first_word.reset();
    }
  }
}

float tj_gap_threshold(const FontFacts& facts) {
  if (facts.metrics == nullptr) return 120.0F;
  const float g = static_cast<float>(facts.metrics->space_width) * facts.metrics->scale * 1000.0F * 0.4F;
  return std::fmax(g, 80.0F);
}

bool is_blank(std::string_view text) { return kolvex::trim_white_space(text).empty(); }

std::uint64_t item_cost(std::uint64_t text_bytes) {
  if (text_bytes > UINT64_MAX - item_extra_bytes) return UINT64_MAX;
  return std::max(text_bytes + item_extra_bytes, item_min_bytes);
}

bool ItemBudget::fits(std::uint64_t text_bytes) const {
  return !exhausted && page_items < max_page_items && item_cost(text_bytes) <= max_bytes - bytes;
}

bool ItemBudget::charge(std::uint64_t text_bytes) {
  if (!fits(text_bytes)) {
    if (!exhausted) page_full = page_items >= max_page_items;
    exhausted = true;
    return false;
  }
  bytes += item_cost(text_bytes);
  ++page_items;
  return true;
}

TjPieces split_tj(const PageRun& run, const OperationList& list, const Operand& array, const FontFacts& facts,
                  float font_size, float char_spacing, float word_spacing, bool skip,
                  const std::function<std::optional<std::string>(std::string_view)>& decode) {
  TjPieces out;
  const float g = tj_gap_threshold(facts);
  const Operand* items = list.children(array);
  const auto new_meter = [&] {
    return facts.metrics != nullptr && !skip ? FirstWordMeter(*facts.metrics, facts.byte_widths.get(), font_size,
                                                              char_spacing, word_spacing)
                                             : FirstWordMeter();
  };
  FirstWordMeter meter = new_meter();
  float s = 0;
  std::uint32_t first = 0;
  std::string buffer;
  for (std::uint32_t i = 0; i < array.count; ++i) {
    const Operand& item = items[i];
    float n = 0;
    if (item.number(n)) {
      const float d = n / -1000.0F * font_size;
      if (n < -4 * g && !skip && !buffer.empty()) {
        if (!run.charge_item(buffer.size())) return out;
        out.pieces.push_back({std::move(buffer), s, out.position, meter.advance(), first, i});
        buffer.clear();
        meter = new_meter();
        out.position += d;
        s = out.position;
        first = i + 1;
      } else {
        out.position += d;
        meter.add_move(d, n < -g);
        if (n < -g && !skip && !buffer.empty() && buffer.back() != ' ') buffer.push_back(' ');
      }
    } else if (item.kind == OperandKind::String) {
      const std::string_view bytes = list.bytes(item);
      if (!bytes.empty()) out.has_bytes = true;
      float advance = 0;
      if (facts.metrics != nullptr)
        advance = string_advance_width(bytes, *facts.metrics, facts.byte_widths.get(), font_size, char_spacing, word_spacing);
      out.position += advance;
      if (!skip)
        if (auto text = decode(bytes)) {
          meter.add_string(bytes, *text, advance);
          buffer += *text;
        }
    }
  }
  out.only_space = !skip && out.pieces.empty() && !buffer.empty() && is_blank(buffer);
  if (!skip && !is_blank(buffer) && run.charge_item(buffer.size()))
    out.pieces.push_back({std::move(buffer), s, out.position, meter.advance(), first, array.count});
  return out;
}

}  // namespace morvath::content
