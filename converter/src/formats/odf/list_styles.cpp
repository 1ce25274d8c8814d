#include "formats/odf/list_styles.h"

#include <algorithm>

#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "model/list_numbers.h"

namespace converter {
namespace {

constexpr std::uint64_t max_start = 4294967295u;

ListStyle style_from_num_format(std::optional<std::string_view> format) {
  if (!format) return ListStyle::Decimal;
  if (format->empty()) return ListStyle::Bullet;
  if (*format == "a") return ListStyle::LowerAlpha;
  if (*format == "A") return ListStyle::UpperAlpha;
  if (*format == "i") return ListStyle::LowerRoman;
  if (*format == "I") return ListStyle::UpperRoman;
  return ListStyle::Decimal;
}

}  // namespace

OdfListStyle odf_parse_list_style(std::span<const XmlNode> children) {
  OdfListStyle levels{};
  for (const XmlNode& child : children) {
    if (!child.is_element()) continue;
    const auto level_text = odf_attr(child, odf_ns::text, "level");
    const auto level = level_text ? odf_parse_unsigned(*level_text) : std::nullopt;
    if (!level || *level < 1 || *level > 10) continue;
    if (!odf_is(child, odf_ns::text, "list-level-style-number") &&
        !odf_is(child, odf_ns::text, "outline-level-style")) {
      continue;
    }
    OdfListLevel entry;
    if (auto prefix = odf_attr(child, odf_ns::style, "num-prefix")) entry.prefix = std::string(*prefix);
    if (auto suffix = odf_attr(child, odf_ns::style, "num-suffix")) entry.suffix = std::string(*suffix);
    if (auto start = odf_attr(child, odf_ns::text, "start-value")) {
      if (auto v = odf_parse_unsigned(*start)) entry.start = std::min(*v, max_start);
    }
    if (auto shown = odf_attr(child, odf_ns::text, "display-levels")) {
      if (auto v = odf_parse_unsigned(*shown)) entry.display_levels = *v;
    }
    entry.style = style_from_num_format(odf_attr(child, odf_ns::style, "num-format"));
    levels[*level - 1] = std::move(entry);
  }
  return levels;
}

std::vector<OdfLabelPart> odf_label_parts(const OdfListLevel& level, std::size_t index) {
  std::vector<OdfLabelPart> parts;
  if (!level.prefix.empty()) parts.push_back({level.prefix, std::nullopt});
  std::uint64_t shown = level.display_levels == 0 ? 1 : level.display_levels;
  shown = std::min<std::uint64_t>(shown, index + 1);
  for (std::size_t j = index + 1 - static_cast<std::size_t>(shown); j <= index; ++j) {
    if (j != index + 1 - shown) parts.push_back({".", std::nullopt});
    parts.push_back({{}, j});
  }
  if (level.suffix && !level.suffix->empty()) parts.push_back({*level.suffix, std::nullopt});
  return parts;
}

std::string odf_fill_label(const std::vector<OdfLabelPart>& parts, const OdfListStyle& style,
                           std::span<const std::uint64_t> numbers) {
  std::string out;
  for (const OdfLabelPart& part : parts) {
    if (!part.level) {
      out += part.literal;
      continue;
    }
    const std::size_t j = *part.level;
    const ListStyle notation = j < style.size() ? style[j].style : ListStyle::Bullet;
    append_list_number(out, notation, j < numbers.size() ? numbers[j] : 0);
  }
  return out;
}

}  // namespace converter
