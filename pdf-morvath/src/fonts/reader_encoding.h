#pragma once
// The reader's own encoding of a simple font: byte to character over all
// 256 codes, as the last decoder before raw bytes. Its rules change the
// output, so they are stated here:
//
// - Only simple fonts (Subtype Type1, MMType1, TrueType, Type3) have one; a
//   composite (Type0) font, or a font without a known Subtype, has none.
// - Base table: the Encoding entry when it is one of the names
//   StandardEncoding, WinAnsiEncoding, MacRomanEncoding, MacExpertEncoding,
//   or an encoding dictionary's BaseEncoding with one of those names. Any
//   other name counts as absent.
// - Without a named base: a BaseFont that names the standard Symbol or
//   ZapfDingbats font takes that font's built-in encoding; a Type1, MMType1
//   or TrueType font that its descriptor does not flag as symbolic (Flags bit
//   3 set, bit 6 clear) takes StandardEncoding; any other font (Type3,
//   symbolic fonts) starts empty. A font program's built-in encoding is
//   never read.
// - Then the encoding dictionary's Differences replace codes by their glyph
//   names' characters; a name that does not resolve leaves the base's
//   character in place.
// - A font whose table ends up empty has no reader encoding.
// - Decoding reads one byte per character; a code without a character
//   gives U+FFFD.

#include <optional>
#include <string>
#include <string_view>

#include "fonts/code_table.h"
#include "reader/pdf_object.h"

namespace morvath {

enum class BaseEncoding : std::uint8_t { Standard, WinAnsi, MacRoman, MacExpert, Symbol, ZapfDingbats };

struct ReaderEncoding {
  CodeTable table;
};

// One of the four base encoding names a PDF may give; nothing for others.
std::optional<BaseEncoding> base_encoding_named(std::string_view name);

// The named encoding's table, resolved through the glyph names.
CodeTable base_encoding_table(BaseEncoding encoding);

std::optional<ReaderEncoding> reader_encoding_for_font(const reader::PdfObject& font_dict);

// UTF-8 text, one character per byte.
std::string decode_with_reader_encoding(const ReaderEncoding& encoding, std::string_view bytes);

}  // namespace morvath
