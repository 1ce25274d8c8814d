/*
 * Finds WordprocessingML child elements and attributes by local name and namespace, and parses
 * unsigned decimals of fixed width. The pointer overload of w_child passes null through, so
 * lookups chain, as in w_child(w_child(run, "rPr"), "rFonts"), and stop at the first missing step.
 */
#include "formats/docx/names.h"

#include <limits>

namespace converter {
namespace {

// Overflow is checked before each step. For uint8_t, "255" passes: 25 is not above (255 - 5) / 10
// = 25. "256" fails: 25 is above (255 - 6) / 10 = 24. A lone "+" or an empty string gives nothing.
template <class Int>
std::optional<Int> parse_unsigned(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  Int value = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const Int digit = static_cast<Int>(ch - '0');
    if (value > (std::numeric_limits<Int>::max() - digit) / 10) return std::nullopt;
    value = static_cast<Int>(value * 10 + digit);
  }
  return value;
}

// A namespaced match anywhere in the list wins over an unqualified one, whatever their order.
std::optional<std::string_view> attr_in(const XmlNode& element, std::string_view ns, std::string_view local,
                                        bool fallback_unqualified) {
  for (const XmlAttribute& a : element.attributes) {
    if (a.name == local && a.ns && *a.ns == ns) return std::string_view(a.value);
  }
  if (fallback_unqualified) {
    for (const XmlAttribute& a : element.attributes) {
      if (a.name == local && !a.ns) return std::string_view(a.value);
    }
  }
  return std::nullopt;
}

}  // namespace

const XmlNode* w_child(const XmlNode& parent, std::string_view local) {
  for (const XmlNode& c : parent.children) {
    if (is_w(c, local)) return &c;
  }
  return nullptr;
}

const XmlNode* w_child(const XmlNode* parent, std::string_view local) {
  return parent ? w_child(*parent, local) : nullptr;
}

std::optional<std::string_view> w_attr(const XmlNode& element, std::string_view local) {
  return attr_in(element, docx_ns::w, local, true);
}

// A child without "val" gives nothing, the same as no child at all.
std::optional<std::string_view> w_child_val(const XmlNode* parent, std::string_view local) {
  const XmlNode* child = w_child(parent, local);
  if (!child) return std::nullopt;
  return w_attr(*child, "val");
}

std::optional<std::string_view> r_attr(const XmlNode& element, std::string_view local) {
  return attr_in(element, docx_ns::r, local, false);
}

std::optional<std::uint64_t> parse_decimal_u64(std::string_view text) { return parse_unsigned<std::uint64_t>(text); }
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) { return parse_unsigned<std::uint32_t>(text); }
std::optional<std::uint8_t> parse_decimal_u8(std::string_view text) { return parse_unsigned<std::uint8_t>(text); }

}  // namespace converter
