#include "formats/pptx/level_style.h"

#include <cstdint>
#include <string>

#include "containers/xml/xml_query.h"
#include "formats/pptx/names.h"

namespace converter {
namespace {

std::uint8_t on_off(std::optional<std::string_view> value) {
  if (!value) return flag_unset;
  return (*value == "true" || *value == "on" || *value == "1") ? flag_on : flag_off;
}

ListStyle number_style(std::string_view type) {
  if (type.size() < 7) return ListStyle::Decimal;
  const std::string_view head = type.substr(0, 7);
  if (head == "alphaLc") return ListStyle::LowerAlpha;
  if (head == "alphaUc") return ListStyle::UpperAlpha;
  if (head == "romanLc") return ListStyle::LowerRoman;
  if (head == "romanUc") return ListStyle::UpperRoman;
  return ListStyle::Decimal;
}

PptxNumberSuffix number_suffix(std::string_view type) {
  if (type.ends_with("ParenBoth")) return PptxNumberSuffix::ParenBoth;
  if (type.ends_with("ParenR")) return PptxNumberSuffix::ParenR;
  if (type.ends_with("Plain")) return PptxNumberSuffix::Plain;
  return PptxNumberSuffix::Period;
}

}  // namespace

std::optional<std::uint64_t> pptx_parse_unsigned(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (~std::uint64_t{0} - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::uint64_t pptx_parse_start_at(std::string_view text) {
  if (!text.empty() && text.front() == '-') {
    // A negative value (or a lone sign) is below 1 either way.
    return 1;
  }
  auto value = pptx_parse_unsigned(text);
  // Read as signed 64 bits: what does not fit gives 1.
  if (!value || *value < 1 || *value > static_cast<std::uint64_t>(INT64_MAX)) return 1;
  return std::min<std::uint64_t>(*value, 32767);
}

TextFlags pptx_run_flags(std::span<const XmlAttribute> attributes) {
  TextFlags flags = all_flags_unset;
  flags.bold = on_off(xml_attr_ns(attributes, pptx_ns::a, "b"));
  flags.italic = on_off(xml_attr_ns(attributes, pptx_ns::a, "i"));
  if (auto strike = xml_attr_ns(attributes, pptx_ns::a, "strike")) {
    flags.strike = (*strike == "sngStrike" || *strike == "dblStrike") ? flag_on : flag_off;
  }
  return flags;
}

PptxLevelStyle pptx_paragraph_bullet(std::span<const XmlNode> children) {
  PptxLevelStyle level;
  const XmlNode* auto_num = nullptr;
  bool none = false;
  bool chr = false;
  const XmlNode* def_rpr = nullptr;
  for (const XmlNode& c : children) {
    if (!c.is_element() || !c.ns || *c.ns != pptx_ns::a) continue;
    if (c.name == "buNone") none = true;
    else if (c.name == "buAutoNum" && !auto_num) auto_num = &c;
    else if (c.name == "buChar") chr = true;
    else if (c.name == "defRPr" && !def_rpr) def_rpr = &c;
  }
  if (none) {
    level.bullet = PptxBulletKind::None;
  } else if (auto_num) {
    level.bullet = PptxBulletKind::AutoNum;
    const std::string_view type = xml_attr_ns(auto_num->attributes, pptx_ns::a, "type").value_or("");
    level.style = number_style(type);
    level.suffix = number_suffix(type);
    level.start = pptx_parse_start_at(xml_attr_ns(auto_num->attributes, pptx_ns::a, "startAt").value_or(""));
  } else if (chr) {
    level.bullet = PptxBulletKind::Char;
  }
  if (def_rpr) level.flags = pptx_run_flags(def_rpr->attributes);
  return level;
}

PptxListStyle pptx_list_style_levels(const XmlNode* list_style) {
  PptxListStyle levels{};
  if (!list_style) return levels;
  for (std::size_t n = 1; n <= 9; ++n) {
    const std::string name = "lvl" + std::to_string(n) + "pPr";
    if (const XmlNode* lvl = xml_child(list_style->children, pptx_ns::a, name)) {
      levels[n - 1] = pptx_paragraph_bullet(lvl->children);
    }
  }
  return levels;
}

void pptx_overlay_level(PptxLevelStyle& base, const PptxLevelStyle& over) {
  if (over.bullet != PptxBulletKind::Unspecified) {
    base.bullet = over.bullet;
    base.style = over.style;
    base.suffix = over.suffix;
    base.start = over.start;
  }
  base.flags = merge_tristate_flags(over.flags, base.flags);
}

}  // namespace converter
