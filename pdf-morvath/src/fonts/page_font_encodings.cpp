#include "fonts/page_font_encodings.h"

#include <span>
#include <string>

#include "base/text/utf8.h"
#include "fonts/simple_encoding.h"
#include "fonts/unicode_cmap.h"

namespace morvath {
namespace {

// Passes when the decoder behind a referenced ToUnicode stream reads one of
// the gid codes as clean text.
bool glyph_id_check(const reader::PdfObject& font_dict, std::span<const std::uint8_t> gid_codes,
                    const DocumentDecoders& decoders) {
  const auto to_unicode = font_dict.get("ToUnicode").id();
  if (!to_unicode) return false;
  const auto found = decoders.find(to_unicode->number);
  if (found == decoders.end()) return false;
  for (const std::uint8_t code : gid_codes) {
    const auto text = cmap_lookup(found->second.primary, code);
    if (text && !text->empty() && text->find(kolvex::replacement_character) == std::string::npos) return true;
  }
  return false;
}

}  // namespace

PageFontEncodings load_page_font_encodings(const FontSet& font_resources, const DocumentDecoders& document_decoders) {
  PageFontEncodings result;
  for (const auto& [name, font_dict] : font_resources) {
    auto differences = simple_font_encoding(font_dict);
    if (!differences) continue;
    if (!differences->gid_codes.empty() && !glyph_id_check(font_dict, differences->gid_codes, document_decoders)) {
      result.font_check_failed = true;
    }
    if (!differences->codes.empty()) result.encodings.insert_or_assign(kolvex::sanitize_utf8(name), differences->codes);
  }
  return result;
}

}  // namespace morvath
