#include "formats/odf/style_resolution.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "formats/odf/names.h"
#include "formats/odf/xml_helpers.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

// Control characters spelled out: a detail is read as one line.
std::string printable(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// A style key as the document names the style: family, then name.
std::string style_label(std::string_view key) {
  const std::size_t cut = key.find('\0');
  const std::string_view family = cut == std::string_view::npos ? std::string_view() : key.substr(0, cut);
  const std::string_view name = cut == std::string_view::npos ? key : key.substr(cut + 1);
  return (family.empty() ? "style \"" : printable(family) + " style \"") + printable(name) + "\"";
}

std::uint8_t weight_flag(std::string_view weight) {
  if (weight.empty()) return flag_off;
  if (weight == "bold") return flag_on;
  const auto value = odf_parse_unsigned(weight);
  return value && *value > 599 ? flag_on : flag_off;
}

}  // namespace

TextFlags odf_text_properties(std::span<const XmlNode> children) {
  TextFlags flags = all_flags_unset;
  const XmlNode* props = xml_child(children, odf_ns::style, "text-properties");
  if (!props) return flags;
  if (auto weight = odf_attr(*props, odf_ns::fo, "font-weight")) flags.bold = weight_flag(*weight);
  if (auto posture = odf_attr(*props, odf_ns::fo, "font-style")) {
    flags.italic = *posture == "italic" || *posture == "oblique" ? flag_on : flag_off;
  }
  if (auto line = odf_attr(*props, odf_ns::style, "text-line-through-style")) {
    flags.strike = *line == "none" ? flag_off : flag_on;
  }
  return flags;
}

Result<TextFlags> odf_resolve_text_style(const OdfStyles& styles, std::string_view family, std::string_view name) {
  std::string key = style_key(family, name);
  if (auto hit = styles.resolved_text_flags.find(key); hit != styles.resolved_text_flags.end()) return hit->second;

  // The chain from the style up to its farthest known ancestor.
  TextFlags running = all_flags_unset;
  if (auto def = styles.default_text_flags.find(std::string(family)); def != styles.default_text_flags.end()) {
    running = def->second;
  }
  const std::uint8_t code = running.code;

  std::vector<std::pair<const std::string*, const OdfStyleEntry*>> chain;
  std::unordered_set<std::string_view> seen;
  auto it = styles.styles.find(key);
  while (it != styles.styles.end()) {
    if (!seen.insert(it->first).second) {
      return unexpected(malformed_error_no_part("style inheritance cycle at " + style_label(it->first)));
    }
    chain.emplace_back(&it->first, &it->second);
    if (!it->second.parent) break;
    // A resolved ancestor already holds everything above it, and its chain
    // was found free of cycles.
    if (auto hit = styles.resolved_text_flags.find(*it->second.parent); hit != styles.resolved_text_flags.end()) {
      running = hit->second;
      break;
    }
    it = styles.styles.find(*it->second.parent);
  }

  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    const TextFlags own = odf_text_properties(step->second->element->children);
    if (own.bold != flag_unset) running.bold = own.bold;
    if (own.italic != flag_unset) running.italic = own.italic;
    if (own.strike != flag_unset) running.strike = own.strike;
    running.code = code;
    styles.resolved_text_flags[*step->first] = running;
  }
  return running;
}

Result<TextFlags> odf_paragraph_style_flags(const XmlNode& element, const OdfStyles& styles) {
  return odf_resolve_text_style(styles, "paragraph", odf_attr(element, odf_ns::text, "style-name").value_or(""));
}

BlockStyle odf_paragraph_kind(const OdfStyles& styles, std::string_view name) {
  std::string key = style_key("paragraph", name);
  auto& resolved = styles.resolved_paragraph_kinds;
  if (auto hit = resolved.find(key); hit != resolved.end()) return hit->second;

  // Up to the first style that answers, is known, ends the chain or
  // returns into the walk; every style met then answers as the walk did.
  std::vector<const std::string*> walked;
  std::unordered_set<std::string_view> on_walk;
  BlockStyle kind = BlockStyle::None;
  auto it = styles.styles.find(key);
  while (it != styles.styles.end() && on_walk.insert(it->first).second) {
    walked.push_back(&it->first);
    if (auto own = odf_attr(*it->second.element, odf_ns::style, "name")) {
      kind = block_style_from_style_name(*own);
      if (kind != BlockStyle::None) break;
    }
    if (!it->second.parent) break;
    if (auto hit = resolved.find(*it->second.parent); hit != resolved.end()) {
      kind = hit->second;
      break;
    }
    it = styles.styles.find(*it->second.parent);
  }
  for (const std::string* met : walked) resolved.emplace(*met, kind);
  resolved.emplace(std::move(key), kind);
  return kind;
}

}  // namespace converter
