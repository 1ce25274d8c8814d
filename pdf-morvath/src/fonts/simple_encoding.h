#pragma once
// A simple font's own code table, read from its encoding dictionary's
// Differences array through the glyph names. A named base encoding is not
// read here (the reader encoding covers it).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fonts/code_table.h"
#include "reader/pdf_object.h"

namespace morvath {

struct EncodingDifferences {
  CodeTable codes;
  // Codes whose glyph name is "gid" and digits, in array order, repeats kept:
  // such fonts name glyph ids, not characters.
  std::vector<std::uint8_t> gid_codes;
};

// From the font's Encoding when it is a dictionary (or a reference to one);
// nothing for a named or absent Encoding.
std::optional<EncodingDifferences> simple_font_encoding(const reader::PdfObject& font_dict);

// Walks Differences: an integer sets the code (its low 8 bits), each name
// takes the current code and moves it on, wrapping at 256; anything else,
// references included, is skipped. Nothing when Differences is absent or not
// an array. `base_font` only lets Aptos' g431 read as the ff ligature.
std::optional<EncodingDifferences> apply_differences(const reader::PdfObject& encoding_dict,
                                                     std::optional<std::string_view> base_font);

// A glyph name of the form "gid" followed by ASCII digits only.
bool is_gid_glyph_name(std::string_view name);

}  // namespace morvath
