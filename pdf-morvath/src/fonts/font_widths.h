#pragma once
// Widths of the fonts of one set of resources: a simple font's FirstChar,
// LastChar, Widths and FontMatrix; a composite font's DW, W and WMode; and
// for a standard 14 font without Widths, the built-in metrics read through
// its Differences and the standard code rule (a named Encoding plays no part).

#include <map>
#include <optional>
#include <string>

#include "fonts/font_metrics.h"
#include "fonts/font_set.h"
#include "reader/pdf_object.h"

namespace morvath {

// Resource name as text to metrics; fonts without usable widths are left out
// and measured without widths.
std::map<std::string, FontMetrics, std::less<>> load_font_metrics(const FontSet& font_resources);

std::optional<FontMetrics> read_simple_widths(const reader::PdfObject& font_dict);
// `font_dict` is the Type0 dictionary; DW and W come from its first descendant.
std::optional<FontMetrics> read_cid_widths(const reader::PdfObject& font_dict);
// `previous` when present, else the built-in metrics when BaseFont names a standard font.
std::optional<FontMetrics> standard_font_widths(std::optional<FontMetrics> previous,
                                                const reader::PdfObject& font_dict);

// An integer keeps its low 16 bits; a real is clamped to 0..65535 (NaN to 0)
// and truncated.
std::uint16_t width_from_integer(std::int64_t value);
std::uint16_t width_from_real(double value);

}  // namespace morvath
