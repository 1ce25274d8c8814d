#include "fonts/resource_fonts.h"

#include <algorithm>
#include <utility>

#include "base/text/utf8.h"
#include "fonts/builtin_encoding_map.h"
#include "fonts/font_widths.h"
#include "fonts/page_font_encodings.h"
#include "fonts/reader_encoding.h"
#include "fonts/type0_font_info.h"

namespace morvath {

ResourceFonts load_resource_fonts(const FontSet& fonts, const DocumentDecoders& document_decoders) {
  ResourceFonts out;
  PageFontEncodings encodings = load_page_font_encodings(fonts, document_decoders);
  out.simple_encodings = std::move(encodings.encodings);
  out.font_check_failed = encodings.font_check_failed;
  out.font_metrics = load_font_metrics(fonts);
  for (const auto& [raw_name, font] : fonts) {
    // Names become text the way the content's Tf operands do.
    const std::string name = kolvex::sanitize_utf8(raw_name);
    if (auto base = font.get("BaseFont").name()) out.base_fonts.insert_or_assign(name, kolvex::sanitize_utf8(*base));
    if (auto encoding = reader_encoding_for_font(font)) out.reader_encodings.insert_or_assign(name, std::move(*encoding));
    // Streams are always indirect, so a ToUnicode stream is shared through
    // its key; a ToUnicode of another kind leaves the font without a key.
    if (font.has_key("ToUnicode")) {
      if (const auto id = font.get("ToUnicode").id()) out.decoder_keys.insert_or_assign(name, id->number);
      continue;
    }
    // A Type 1 program has no key of its own; its encoding's decoder is
    // only looked for when one was built.
    if (const auto builtin = builtin_encoding_font(font); builtin && document_decoders.contains(builtin->key)) {
      out.decoder_keys.insert_or_assign(name, builtin->key);
    } else if (const auto key = type0_font_info(font)) {
      out.decoder_keys.insert_or_assign(name, *key);
    }
  }
  index_shown_fonts(out, document_decoders);
  return out;
}

const ShownFont* ShownFontIndex::find(std::string_view font_name, const DocumentDecoders& document_decoders) const {
  if (decoders_ != &document_decoders || font_name.size() > longest_) return nullptr;
  if (last_ != nullptr && last_->first == font_name) return &last_->second;
  const auto found = entries_.find(font_name);
  if (found == entries_.end()) return nullptr;
  last_ = &*found;
  return &found->second;
}

void index_shown_fonts(ResourceFonts& fonts, const DocumentDecoders& document_decoders) {
  ShownFontIndex& index = fonts.shown;
  index.clear();
  const auto add = [&](const std::string& name) {
    if (index.entries_.contains(name)) return;
    index.longest_ = std::max(index.longest_, name.size());
    std::optional<std::string_view> base_font;
    if (const auto found = fonts.base_fonts.find(name); found != fonts.base_fonts.end()) base_font = found->second;
    index.entries_.emplace(name, find_shown_font(name, base_font, document_decoders, fonts.decoder_keys,
                                                 fonts.page_decoders, fonts.simple_encodings,
                                                 fonts.reader_encodings, fonts.font_metrics));
  };
  for (const auto& entry : fonts.decoder_keys) add(entry.first);
  for (const auto& entry : fonts.page_decoders) add(entry.first);
  for (const auto& entry : fonts.simple_encodings) add(entry.first);
  for (const auto& entry : fonts.reader_encodings) add(entry.first);
  for (const auto& entry : fonts.font_metrics) add(entry.first);
  for (const auto& entry : fonts.base_fonts) add(entry.first);
  index.decoders_ = &document_decoders;
}

std::optional<std::string> decode_with_resource_fonts(kolvex::ByteView bytes, std::string_view font_name,
                                                      const ResourceFonts& fonts,
                                                      const DocumentDecoders& document_decoders,
                                                      DecisionCache& decision_cache) {
  if (const ShownFont* shown = fonts.shown.find(font_name, document_decoders))
    return decode_shown_font_bytes(bytes, *shown, decision_cache);
  std::optional<std::string_view> base_font;
  if (const auto found = fonts.base_fonts.find(font_name); found != fonts.base_fonts.end()) base_font = found->second;
  return decode_shown_bytes(bytes, font_name, base_font, document_decoders, fonts.decoder_keys, fonts.page_decoders,
                            fonts.simple_encodings, fonts.reader_encodings, decision_cache, fonts.font_metrics);
}

}  // namespace morvath
