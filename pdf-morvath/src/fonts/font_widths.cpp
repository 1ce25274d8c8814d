#include "fonts/font_widths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/text/utf8.h"
#include "fonts/simple_encoding.h"
#include "fonts/standard_code_char.h"
#include "fonts/standard_fonts.h"

namespace morvath {
namespace {

using reader::ObjectKind;
using reader::PdfObject;

constexpr std::size_t max_cid_insertions = 65536;

// A number's width: integers by their low bits, reals clamped.
std::optional<std::uint16_t> number_width(const PdfObject& item) {
  if (const auto i = item.integer()) return width_from_integer(*i);
  if (const auto r = item.real()) return width_from_real(*r);
  return std::nullopt;
}

std::optional<double> number_value(const PdfObject& item) {
  if (const auto i = item.integer()) return static_cast<double>(*i);
  return item.real();
}

float font_matrix_scale(const PdfObject& font_dict) {
  const PdfObject matrix = font_dict.get("FontMatrix");
  if (matrix.kind() != ObjectKind::Array || matrix.item_count() == 0) return 0.001F;
  // The first element only; a mirrored matrix still measures forward.
  const auto first = number_value(matrix.item(0));
  if (!first || !std::isfinite(*first)) return 0.001F;
  return static_cast<float>(std::fabs(*first));
}

// The descendant's W array: pairs "first [w1 w2 ...]" and triples "first last w".
void read_w_array(const PdfObject& w, std::map<std::uint16_t, std::uint16_t>& widths) {
  const std::size_t count = w.item_count();
  std::size_t insertions = 0;
  const auto insert = [&](std::uint16_t cid, std::uint16_t width) {
    if (insertions >= max_cid_insertions) return false;
    ++insertions;
    widths.insert_or_assign(cid, width);
    return true;
  };
  // Widths listed one per CID from `first`; false once the cap is reached.
  const auto insert_list = [&](std::uint16_t first, const PdfObject& list) {
    const std::size_t n = list.item_count();
    for (std::size_t j = 0; j < n; ++j) {
      const auto width = number_width(list.item(j));
      if (!width) continue;
      const auto cid = static_cast<std::uint16_t>(first + j);
      if (!insert(cid, *width)) return false;
    }
    return true;
  };
  std::size_t p = 0;
  while (p < count && insertions < max_cid_insertions) {
    const auto c = number_width(w.item(p));
    if (!c) {
      ++p;
      continue;
    }
    if (p + 1 >= count) break;
    const PdfObject next = w.item(p + 1);
    const ObjectKind kind = next.kind();
    if (kind == ObjectKind::Integer || kind == ObjectKind::Real) {
      if (p + 2 >= count) break;
      const auto width = number_width(w.item(p + 2));
      const auto c_last = number_width(next);
      if (width && c_last && *c <= *c_last) {
        for (std::uint32_t cid = *c; cid <= *c_last; ++cid) {
          if (!insert(static_cast<std::uint16_t>(cid), *width)) return;
        }
      }
      p += 3;
    } else if (kind == ObjectKind::Array) {
      if (!insert_list(*c, next)) return;
      p += 2;
    } else {
      p += 2;
    }
  }
}

}  // namespace

std::uint16_t width_from_integer(std::int64_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(value));
}

std::uint16_t width_from_real(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 65535.0) return 65535;
  return static_cast<std::uint16_t>(value);
}

std::optional<FontMetrics> read_simple_widths(const PdfObject& font_dict) {
  const auto first_char = font_dict.get("FirstChar").integer();
  const auto last_char = font_dict.get("LastChar").integer();
  const PdfObject widths = font_dict.get("Widths");
  if (!first_char || !last_char || widths.kind() != ObjectKind::Array) return std::nullopt;
  const std::uint16_t first = width_from_integer(*first_char);
  const std::uint16_t last = width_from_integer(*last_char);

  FontMetrics metrics;
  std::optional<std::uint16_t> space;
  // At most one element per code from first to last: codes that wrapped past
  // 65535 would overwrite the widths read before them.
  const std::size_t wanted = last >= first ? std::size_t{last} - first + 1 : 0;
  const std::size_t count = std::min(widths.item_count(), wanted);
  for (std::size_t i = 0; i < count; ++i) {
    const auto code = static_cast<std::uint16_t>(first + i);
    const auto width = number_width(widths.item(i));
    if (!width) continue;
    metrics.widths.insert_or_assign(code, *width);
    if (code == 32) space = *width;
  }
  metrics.scale = font_matrix_scale(font_dict);
  if (space && *space != 0) {
    metrics.space_width = *space;
  } else if (!metrics.widths.empty() && std::fabs(metrics.scale - 0.001F) > 0.0005F) {
    // Type3 fonts in a larger glyph space: about half an average glyph.
    double sum = 0;
    for (const auto& [code, width] : metrics.widths) sum += width;
    const double estimate = sum / static_cast<double>(metrics.widths.size()) * 0.45;
    metrics.space_width = estimate < 1 ? 1 : width_from_real(estimate);
  } else {
    metrics.space_width = 250;
  }
  metrics.default_width = 0;
  return metrics;
}

std::optional<FontMetrics> read_cid_widths(const PdfObject& font_dict) {
  const PdfObject descendants = font_dict.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array || descendants.item_count() == 0) return std::nullopt;
  const PdfObject descendant = descendants.item(0);
  if (descendant.kind() != ObjectKind::Dictionary) return std::nullopt;

  FontMetrics metrics;
  metrics.composite = true;
  const std::uint16_t dw = number_width(descendant.get("DW")).value_or(1000);
  metrics.default_width = dw;
  const PdfObject w = descendant.get("W");
  if (w.kind() == ObjectKind::Array) {
    // Ranges come in any order and may overlap: gathered in a tree first.
    std::map<std::uint16_t, std::uint16_t> widths;
    read_w_array(w, widths);
    metrics.widths = WidthTable(widths);
  }

  if (const auto it = metrics.widths.find(32); it != metrics.widths.end()) {
    metrics.space_width = it->second;
  } else if (const auto three = metrics.widths.find(3); three != metrics.widths.end()) {
    // CID 3 is the space of the Adobe character collections.
    metrics.space_width = three->second;
  } else {
    metrics.space_width = dw != 0 ? static_cast<std::uint16_t>(dw / 4) : 250;
  }
  if (const auto mode = font_dict.get("WMode").integer()) {
    metrics.vertical = static_cast<std::uint8_t>(static_cast<std::uint64_t>(*mode));
  }
  return metrics;
}

std::optional<FontMetrics> standard_font_widths(std::optional<FontMetrics> previous, const PdfObject& font_dict) {
  if (previous) return previous;
  const auto base_font = font_dict.get("BaseFont").name();
  if (!base_font) return std::nullopt;
  const auto font = classify_standard_font(kolvex::sanitize_utf8(*base_font));
  if (!font) return std::nullopt;
  const auto differences = simple_font_encoding(font_dict);
  const CodeTable* codes = differences ? &differences->codes : nullptr;

  FontMetrics metrics;
  for (unsigned code = 0; code < 256; ++code) {
    const char32_t ch = standard_code_char(static_cast<std::uint8_t>(code), codes, *font);
    if (const auto width = standard_width(*font, ch)) metrics.widths.emplace(static_cast<std::uint16_t>(code), *width);
  }
  const auto space = metrics.widths.find(32);
  metrics.space_width = space != metrics.widths.end() ? space->second : 250;
  metrics.default_width = 500;
  return metrics;
}

std::map<std::string, FontMetrics, std::less<>> load_font_metrics(const FontSet& font_resources) {
  std::map<std::string, FontMetrics, std::less<>> result;
  for (const auto& [name, font_dict] : font_resources) {
    const auto subtype = font_dict.get("Subtype").name();
    if (!subtype) continue;
    std::optional<FontMetrics> metrics;
    if (*subtype == "Type0") {
      metrics = read_cid_widths(font_dict);
    } else if (*subtype == "Type3") {
      metrics = read_simple_widths(font_dict);
    } else if (*subtype == "Type1" || *subtype == "MMType1" || *subtype == "TrueType") {
      metrics = standard_font_widths(read_simple_widths(font_dict), font_dict);
    }
    // A font without metrics gets no entry; it is measured without widths.
    if (metrics) result.insert_or_assign(kolvex::sanitize_utf8(name), std::move(*metrics));
  }
  return result;
}

}  // namespace morvath
