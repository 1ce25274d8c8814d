#include "fonts/sfnt/post_names.h"

#include <array>

#include "fonts/sfnt/big_endian.h"

namespace morvath::sfnt {
namespace {

constexpr std::uint32_t post_format1 = 0x00010000;
constexpr std::uint32_t post_format2 = 0x00020000;
constexpr std::uint64_t format2_indices = 34;

// The standard order of the Macintosh character set.
constexpr std::array<std::string_view, 258> macintosh_names = {
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less",
    "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright",
    "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde",
    "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis", "Udieresis", "aacute", "agrave",
    "acircumflex", "adieresis", "atilde", "aring", "ccedilla", "eacute", "egrave", "ecircumflex", "edieresis",
    "iacute", "igrave", "icircumflex", "idieresis", "ntilde", "oacute", "ograve", "ocircumflex", "odieresis",
    "otilde", "uacute", "ugrave", "ucircumflex", "udieresis", "dagger", "degree", "cent", "sterling", "section",
    "bullet", "paragraph", "germandbls", "registered", "copyright", "trademark", "acute", "dieresis", "notequal",
    "AE", "Oslash", "infinity", "plusminus", "lessequal", "greaterequal", "yen", "mu", "partialdiff", "summation",
    "product", "pi", "integral", "ordfeminine", "ordmasculine", "Omega", "ae", "oslash", "questiondown",
    "exclamdown", "logicalnot", "radical", "florin", "approxequal", "Delta", "guillemotleft", "guillemotright",
    "ellipsis", "nonbreakingspace", "Agrave", "Atilde", "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft",
    "quotedblright", "quoteleft", "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis", "fraction",
    "currency", "guilsinglleft", "guilsinglright", "fi", "fl", "daggerdbl", "periodcentered", "quotesinglbase",
    "quotedblbase", "perthousand", "Acircumflex", "Ecircumflex", "Aacute", "Edieresis", "Egrave", "Iacute",
    "Icircumflex", "Idieresis", "Igrave", "Oacute", "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex",
    "Ugrave", "dotlessi", "circumflex", "tilde", "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut",
    "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron", "zcaron", "brokenbar", "Eth", "eth",
    "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply", "onesuperior", "twosuperior", "threesuperior",
    "onehalf", "onequarter", "threequarters", "franc", "Gbreve", "gbreve", "Idotaccent", "Scedilla", "scedilla",
    "Cacute", "cacute", "Ccaron", "ccaron", "dcroat",
};

std::optional<std::string_view> non_empty(std::string_view name) {
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace

PostGlyphNames::PostGlyphNames(const FontFile& font) {
  const auto post = font.table(make_tag('p', 'o', 's', 't'));
  if (!post) return;
  const auto format = read_u32(*post, 0);
  if (!format) return;
  if (*format == post_format1) {
    format_ = post_format1;
    return;
  }
  if (*format != post_format2) return;
  const auto count = read_u16(*post, 32);
  if (!count) return;
  const auto indices = sub_view(*post, format2_indices, 2ull * *count);
  if (!indices) return;
  format_ = post_format2;
  indices_ = *indices;
  // Pascal strings up to the end of the table; a string cut short ends the list.
  std::uint64_t at = format2_indices + 2ull * *count;
  while (at < post->size()) {
    const std::uint64_t length = (*post)[at];
    const auto text = sub_view(*post, at + 1, length);
    if (!text) break;
    strings_.emplace_back(reinterpret_cast<const char*>(text->data()), text->size());
    at += 1 + length;
  }
}

std::optional<std::string_view> PostGlyphNames::name(std::uint32_t glyph) const {
  if (format_ == post_format1) {
    if (glyph >= macintosh_names.size()) return std::nullopt;
    return macintosh_names[glyph];
  }
  if (format_ != post_format2) return std::nullopt;
  const auto index = read_u16(indices_, 2ull * glyph);
  if (!index) return std::nullopt;
  if (*index < macintosh_names.size()) return macintosh_names[*index];
  const std::size_t custom = *index - macintosh_names.size();
  if (custom >= strings_.size()) return std::nullopt;
  return non_empty(strings_[custom]);
}

}  // namespace morvath::sfnt
