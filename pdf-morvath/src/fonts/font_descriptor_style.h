#pragma once
// Whether a font is italic and bold, judged from its font descriptor and,
// when the descriptor alone does not settle both, from the style bits of the
// program it embeds (or the name of a bare CFF program).

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "base/bytes.h"
#include "reader/qpdf_document.h"

namespace morvath {

struct FontStyle {
  bool italic = false;
  bool bold = false;
  bool operator==(const FontStyle&) const = default;
};

// The style a program shows by itself, keyed by its stream's object id
// (`reader::object_key`). One per extraction run, so that a program shared
// by many fonts, pages and forms is parsed once; an entry is never changed.
using FontProgramStyleCache = std::unordered_map<std::uint64_t, FontStyle>;

// The style a font's name suggests; used for bare CFF programs.
using FontNameStyle = std::function<FontStyle(std::string_view name)>;

// (false, false) when neither the font nor its first descendant has a usable
// descriptor. `max_decoded_bytes` caps the decode of an embedded program.
FontStyle font_descriptor_style(const reader::QpdfDocument& document, const reader::PdfObject& font,
                                FontProgramStyleCache& cache, const FontNameStyle& name_style,
                                std::uint64_t max_decoded_bytes);

// The style bits of a program's bytes: the OS/2 fsSelection and the 'post'
// italic angle of a TrueType/OpenType program, else the first name of a
// bare CFF program; (false, false) for anything else.
FontStyle font_program_style(kolvex::ByteView program, const FontNameStyle& name_style);

}  // namespace morvath
