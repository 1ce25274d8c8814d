/*
 * Decides whether a simple Type 1 font reads its codes through its embedded program's own
 * encoding, and builds the code-to-text map for such a font. builtin_encoding_font picks the
 * program stream and a key that tells apart fonts sharing one program but carrying different
 * Differences. builtin_encoding_cmap takes the program's 256 glyph names from the caller, turns
 * them into text, and then lets the font's encoding override single codes.
 */
#include "fonts/builtin_encoding_map.h"

#include "base/text/utf8.h"
#include "fonts/simple_encoding.h"
#include "fonts/truetype_map.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

std::optional<BuiltinEncodingFont> builtin_encoding_font(const PdfObject& font) {
  const auto subtype = font.get("Subtype").name();
  if (subtype != "Type1" && subtype != "MMType1") return std::nullopt;
  if (font.has_key("ToUnicode")) return std::nullopt;
  const PdfObject encoding = font.get("Encoding");
  std::optional<std::uint32_t> key;
  if (encoding.kind() == ObjectKind::Dictionary) {
    if (encoding.has_key("BaseEncoding")) return std::nullopt;
    // The key prefers the encoding dictionary's own object number, then the font's; with neither
    // there is nothing to key by.
    if (const auto id = encoding.id()) key = id->number;
    else if (const auto font_id = font.id()) key = font_id->number;
    else return std::nullopt;
  } else if (font.has_key("Encoding")) {
    return std::nullopt;
  }
  const PdfObject descriptor = font.get("FontDescriptor");
  if (descriptor.kind() != ObjectKind::Dictionary) return std::nullopt;
  std::optional<reader::ObjectId> program;
  const PdfObject file = descriptor.get("FontFile");
  const PdfObject file3 = descriptor.get("FontFile3");
  // FontFile is taken over FontFile3, and FontFile3 only with Subtype Type1C.
  if (file.kind() == ObjectKind::Stream) program = file.id();
  else if (file3.kind() == ObjectKind::Stream && file3.get("Subtype").name() == "Type1C") program = file3.id();
  if (!program) return std::nullopt;
  // Without an encoding dictionary the key is the program's number, so all such fonts of one
  // program share it.
  return BuiltinEncodingFont{*program, key.value_or(program->number)};
}

std::optional<UnicodeCMap> builtin_encoding_cmap(const std::array<std::string, 256>& glyph_names,
                                                 const PdfObject& font, const GlyphNameLookup& glyph_name_to_unicode) {
  UnicodeCMap map;
  map.code_width = 1;
  for (std::size_t code = 0; code < glyph_names.size(); ++code) {
    const std::string& name = glyph_names[code];
    if (name.empty() || name == ".notdef") continue;
    if (auto text = glyph_name_text(name, glyph_name_to_unicode)) {
      // emplace here, and insert_or_assign below, so that the characters from simple_font_encoding
      // replace glyph-name text for the same code.
      map.singles.emplace(static_cast<std::uint16_t>(code), std::move(*text));
    }
  }
  if (const auto differences = simple_font_encoding(font)) {
    for (unsigned code = 0; code < 256; ++code) {
      if (const auto ch = differences->codes.get(static_cast<std::uint8_t>(code))) {
        std::string text;
        kolvex::append_utf8(text, *ch);
        map.singles.insert_or_assign(static_cast<std::uint16_t>(code), std::move(text));
      }
    }
  }
  if (map.singles.empty()) return std::nullopt;
  return map;
}

}  // namespace morvath
