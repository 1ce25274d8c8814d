#pragma once
// The code tables of every simple font in one set of resources, and whether
// a font that names glyph ids ("gid12") lacks a usable ToUnicode map: text
// shown in such a font cannot be read from its glyph names.

#include "fonts/code_table.h"
#include "fonts/font_decoder.h"
#include "fonts/font_set.h"

namespace morvath {

struct PageFontEncodings {
  // Only fonts whose Differences gave at least one character.
  SimpleEncodings encodings;
  bool font_check_failed = false;
};

// Fonts in ascending byte order of their names; two names that read as the
// same text keep the later font's table.
PageFontEncodings load_page_font_encodings(const FontSet& font_resources, const DocumentDecoders& document_decoders);

}  // namespace morvath
