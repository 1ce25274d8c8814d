/*
 * Resolves w:numbering into nine levels per numId. Abstract definitions are collected first, then
 * instances. Each instance's abstract id is then followed through numbering-style links, via the
 * linked style's own numId, to the abstract that holds the levels. Those levels are copied and the
 * instance's level overrides applied. Resolutions are memoized across instances. Parsing fails
 * only when a link chain returns to an abstract it has already passed.
 */
#include "formats/docx/numbering.h"

#include <limits>
#include <unordered_set>

#include "formats/docx/names.h"
#include "formats/docx/on_off.h"

namespace converter {
namespace {

// An absent format or "bullet" gives 0, "none" gives the sentinel, letters and roman numerals give
// 2 to 5, and any other format, decimal among them, gives 1.
std::uint8_t style_from_format(std::optional<std::string_view> fmt) {
  if (!fmt || *fmt == "bullet") return 0;
  if (*fmt == "none") return numbering_style_none;
  if (*fmt == "lowerLetter") return 2;
  if (*fmt == "upperLetter") return 3;
  if (*fmt == "lowerRoman") return 4;
  if (*fmt == "upperRoman") return 5;
  return 1;
}

// "%1." gives a Level piece for level 0 followed by the Literal ".". A "%" before "0", before a
// non-digit or at the end stays literal. Neighbouring literal characters merge into one piece.
std::vector<LevelTextPiece> parse_level_text(std::string_view s) {
  std::vector<LevelTextPiece> pieces;
  auto literal = [&](char ch) {
    if (pieces.empty() || pieces.back().kind != LevelTextPiece::Kind::Literal) pieces.emplace_back();
    pieces.back().literal += ch;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') {
      LevelTextPiece p;
      p.kind = LevelTextPiece::Kind::Level;
      p.level = static_cast<std::uint8_t>(s[i + 1] - '1');
      pieces.push_back(std::move(p));
      ++i;
    } else {
      literal(s[i]);
    }
  }
  return pieces;
}

struct AbstractNumbering {
  std::array<NumberingLevel, numbering_level_count> levels;
  std::array<std::shared_ptr<const std::string>, numbering_level_count> level_styles;
  std::optional<std::string_view> num_style_link;
};

// Absent or invalid gives level 0; a valid index above 8 gives nothing.
std::optional<std::size_t> level_index(const XmlNode& element) {
  const auto raw = w_attr(element, "ilvl");
  if (!raw) return 0;
  const auto v = parse_decimal_u64(*raw);
  if (!v) return 0;
  if (*v > 8) return std::nullopt;
  return static_cast<std::size_t>(*v);
}

template <class Levels, class Styles>
void replace_level(Levels& levels, Styles& styles, std::size_t index, const XmlNode& lvl) {
  levels[index] = docx_parse_level(lvl.children);
  const auto pstyle = w_child_val(&lvl, "pStyle");
  styles[index] = pstyle ? std::make_shared<const std::string>(*pstyle) : nullptr;
}

struct Instance {
  std::string_view abstract_id;
  const XmlNode* element = nullptr;
};

}  // namespace

// Examples: "-5" gives 0, "3000000000" gives 2147483647, "-9223372036854775808" is in range and
// gives 0, "9223372036854775808" overflows and gives nothing.
std::optional<std::int64_t> parse_start_value(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate the magnitude; the signed range allows one more below zero.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (negative) return 0;  // every negative value clamps to 0
  return static_cast<std::int64_t>(std::min<std::uint64_t>(value, 2147483647));
}

// Only the first numFmt, start, lvlRestart and lvlText children count. An unreadable start leaves
// the default 1.
NumberingLevel docx_parse_level(const std::vector<XmlNode>& children) {
  NumberingLevel level;
  const XmlNode* fmt = nullptr;
  for (const XmlNode& c : children) {
    if (is_w(c, "numFmt")) {
      fmt = &c;
      break;
    }
  }
  level.style = style_from_format(fmt ? w_attr(*fmt, "val") : std::nullopt);

  for (const XmlNode& c : children) {
    if (!is_w(c, "start")) continue;
    if (const auto val = w_attr(c, "val")) {
      if (const auto v = parse_start_value(*val)) level.start = static_cast<std::uint64_t>(*v);
    }
    break;
  }
  for (const XmlNode& c : children) {
    if (!is_w(c, "lvlRestart")) continue;
    if (const auto val = w_attr(c, "val")) level.restart = parse_decimal_u32(*val);
    break;
  }
  // Bullet and marker-less levels keep an empty text, even when lvlText is present.
  if (level.style != 0 && level.style != numbering_style_none) {
    for (const XmlNode& c : children) {
      if (!is_w(c, "lvlText")) continue;
      if (const auto val = w_attr(c, "val")) level.text = LevelText(parse_level_text(*val));
      break;
    }
  }
  level.legal = docx_on_off(children, "isLgl") == on_off_on;
  return level;
}

Result<DocxNumbering> docx_parse_numbering(const std::vector<XmlNode>& children, const DocxStyleMap& styles) {
  std::unordered_map<std::string_view, AbstractNumbering> abstracts;
  std::unordered_map<std::uint64_t, Instance> instances;

  // A later abstractNum with the same id replaces the earlier one. Its levels without a readable
  // index in 0..8 are dropped, but a missing or unreadable ilvl means level 0.
  for (const XmlNode& c : children) {
    if (!is_w(c, "abstractNum")) continue;
    const auto id = w_attr(c, "abstractNumId");
    if (!id) continue;
    AbstractNumbering abs;
    for (const XmlNode& lvl : c.children) {
      if (!is_w(lvl, "lvl")) continue;
      const auto index = level_index(lvl);
      if (!index) continue;
      replace_level(abs.levels, abs.level_styles, *index, lvl);
    }
    abs.num_style_link = w_child_val(&c, "numStyleLink");
    abstracts.insert_or_assign(*id, std::move(abs));
  }

  // Instances without a numeric numId or an abstractNumId child are skipped; a repeated numId
  // keeps the last.
  for (const XmlNode& c : children) {
    if (!is_w(c, "num")) continue;
    const auto raw_id = w_attr(c, "numId");
    const auto abstract_id = w_child_val(&c, "abstractNumId");
    if (!raw_id || !abstract_id) continue;
    const auto id = parse_decimal_u64(*raw_id);
    if (!id) continue;
    instances.insert_or_assign(*id, Instance{*abstract_id, &c});
  }

  // The abstract a numbering-style link leads to, looked up through the
  // linked style's own w:numPr. Nothing when any step finds nothing.
  auto follow_link = [&](std::string_view link) -> std::optional<std::string_view> {
    const DocxStyleEntry* style = styles.find(link);
    if (!style) return std::nullopt;
    const auto num_id = w_child_val(w_child(w_child(style->element, "pPr"), "numPr"), "numId");
    if (!num_id) return std::nullopt;
    const auto id = parse_decimal_u64(*num_id);
    if (!id) return std::nullopt;
    const auto it = instances.find(*id);
    if (it == instances.end()) return std::nullopt;
    return it->second.abstract_id;
  };

  // Where each abstract id resolves to, so that long link chains shared by
  // many instances are walked once.
  std::unordered_map<std::string_view, const AbstractNumbering*> resolved;

  DocxNumbering result;
  for (const auto& [num_id, instance] : instances) {
    std::vector<std::string_view> path;
    std::unordered_set<std::string_view> visited;
    std::string_view current = instance.abstract_id;
    const AbstractNumbering* target = nullptr;
    // The walk per instance: a memoized id ends it at once. Otherwise each id is marked visited
    // and added to the path before its abstract is looked at. Example of a cycle: abstract A links
    // style S, and S's numId names an instance of A.
    for (;;) {
      if (const auto memo = resolved.find(current); memo != resolved.end()) {
        target = memo->second;
        break;
      }
      if (!visited.insert(current).second) {
        return unexpected(ConvertError::malformed(
            std::nullopt, "numbering indirection cycle at abstract " + std::string(current)));
      }
      path.push_back(current);
      const auto abs = abstracts.find(current);
      // An unknown abstract leaves the target null; the null is memoized, so instances reaching it
      // later are skipped too.
      if (abs == abstracts.end()) break;
      if (!abs->second.num_style_link || styles.styles.empty()) {
        target = &abs->second;
        break;
      }
      const auto next = follow_link(*abs->second.num_style_link);
      // A link that cannot be followed falls back to the linking abstract's own levels.
      if (!next) {
        target = &abs->second;
        break;
      }
      current = *next;
    }
    // Every id on the path gets the same target; emplace keeps any entry already there.
    for (std::string_view id : path) resolved.emplace(id, target);
    if (!target) continue;

    ConcreteNumbering concrete;
    // The copies are small: level texts and style names are shared pointers.
    concrete.levels = target->levels;
    concrete.level_styles = target->level_styles;
    // Within one override, a w:lvl replaces the whole level first, then startOverride sets its
    // start. A startOverride therefore wins over the start of the replacing level.
    for (const XmlNode& ov : instance.element->children) {
      if (!is_w(ov, "lvlOverride")) continue;
      const auto index = level_index(ov);
      if (!index) continue;
      if (const XmlNode* lvl = w_child(ov, "lvl")) {
        replace_level(concrete.levels, concrete.level_styles, *index, *lvl);
      }
      if (const auto start = w_child_val(&ov, "startOverride")) {
        if (const auto v = parse_start_value(*start)) concrete.levels[*index].start = static_cast<std::uint64_t>(*v);
      }
    }
    result.insert_or_assign(num_id, std::move(concrete));
  }
  return result;
}

}  // namespace converter
