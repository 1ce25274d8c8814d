/*
 * Decodes XML references: numeric character references, named entities in character data, and
 * whole attribute values. parse_character_reference is the shared numeric parser, lenient for text
 * and strict for attributes. append_text_reference picks its entity table by EntityNames and keeps
 * unknown references as literal text, while decode_attribute_value knows only the five predefined
 * names and returns the value unchanged when any reference fails.
 */
#include "containers/xml/xml_references.h"

#include <algorithm>
#include <cstdint>

#include "base/text/encoding.h"
#include "base/text/utf8.h"
#include "containers/xml/xhtml_entities.h"

namespace converter {
namespace {

struct NamedEntity {
  std::string_view name;
  char32_t cp;
};

// Scanned linearly by append_text_reference when EntityNames::Common is chosen.
constexpr NamedEntity named_entities[] = {
    {"lt", '<'},         {"gt", '>'},          {"amp", '&'},        {"apos", '\''},      {"quot", '"'},
    {"shy", 0xAD},       {"reg", 0xAE},        {"deg", 0xB0},       {"yen", 0xA5},       {"nbsp", 0xA0},
    {"copy", 0xA9},      {"frac12", 0xBD},     {"frac14", 0xBC},    {"ccedil", 0xE7},    {"oslash", 0xF8},
    {"bull", 0x2022},    {"sect", 0xA7},       {"para", 0xB6},      {"uuml", 0xFC},      {"ouml", 0xF6},
    {"auml", 0xE4},      {"euro", 0x20AC},     {"cent", 0xA2},      {"mdash", 0x2014},   {"ndash", 0x2013},
    {"lsquo", 0x2018},   {"rsquo", 0x2019},    {"ldquo", 0x201C},   {"rdquo", 0x201D},   {"trade", 0x2122},
    {"laquo", 0xAB},     {"raquo", 0xBB},      {"times", 0xD7},     {"szlig", 0xDF},     {"aring", 0xE5},
    {"aelig", 0xE6},     {"pound", 0xA3},      {"hellip", 0x2026},  {"middot", 0xB7},    {"divide", 0xF7},
    {"plusmn", 0xB1},    {"eacute", 0xE9},     {"egrave", 0xE8},    {"agrave", 0xE0},
};

// The only names attribute values resolve; any other name makes decode_attribute_value return the
// raw text.
std::optional<char32_t> predefined_entity(std::string_view name) {
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "amp") return U'&';
  if (name == "apos") return U'\'';
  if (name == "quot") return U'"';
  return std::nullopt;
}

// '&', tab, LF and CR: the bytes that attribute value decoding rewrites.
bool changes_in_attribute(char c) {
  // One bit per byte value. The b <= '&' test keeps the shift below 64, so 'A' (65) is rejected
  // without shifting.
  constexpr std::uint64_t mask = (1ull << '&') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');
  const auto b = static_cast<unsigned char>(c);
  return b <= '&' && ((mask >> b) & 1) != 0;
}

int digit_value(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  // -1 marks a byte that is not a digit in this base, and that fails the whole reference.
  return -1;
}

}  // namespace

std::optional<char32_t> parse_character_reference(std::string_view body, bool lenient) {
  unsigned base = 10;
  if (!body.empty() && (body[0] == 'x' || (lenient && body[0] == 'X'))) {
    base = 16;
    body.remove_prefix(1);
  }
  if (lenient && !body.empty() && body[0] == '+') body.remove_prefix(1);
  if (body.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : body) {
    const int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    // Accumulated in 64 bits so one more digit cannot wrap before the check: "x41" gives 4*16+1 =
    // 65.
    const std::uint64_t next = std::uint64_t{value} * base + static_cast<unsigned>(d);
    if (next > 0xFFFFFFFFu) return std::nullopt;
    value = static_cast<std::uint32_t>(next);
  }
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

void append_text_reference(std::string& out, std::string_view name, EntityNames names) {
  // A '#' whose body does not parse skips both tables and ends as the literal "&#...;".
  if (!name.empty() && name[0] == '#') {
    if (auto cp = parse_character_reference(name.substr(1), true)) {
      kolvex::append_utf8(out, *cp);
      return;
    }
  } else if (names == EntityNames::Xhtml) {
    if (auto cp = xhtml_entity(name)) {
      kolvex::append_utf8(out, *cp);
      return;
    }
  } else {
    for (const auto& e : named_entities) {
      if (e.name == name) {
        kolvex::append_utf8(out, e.cp);
        return;
      }
    }
  }
  // Unknown names are written back with their '&' and ';' so no text is lost.
  out += '&';
  out += name;
  out += ';';
}

std::string decode_attribute_value(std::string_view raw, bool known_valid_utf8) {
  if (!known_valid_utf8 && !kolvex::is_valid_utf8(raw)) return kolvex::sanitize_utf8(raw);
  // With no tab, newline, CR or '&', the value needs no rewriting and is copied whole.
  if (std::none_of(raw.begin(), raw.end(), changes_in_attribute)) return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\t' || c == '\n') {
      out += ' ';
    } else if (c == '\r') {
      out += ' ';
      // A CR LF pair becomes one space, not two: "a\r\nb" gives "a b".
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '&') {
      const std::size_t semi = raw.find(';', i + 1);
      // A '&' with no later ';' abandons decoding and returns the value as given.
      if (semi == std::string_view::npos) return std::string(raw);
      const std::string_view name = raw.substr(i + 1, semi - i - 1);
      std::optional<char32_t> cp;
      if (!name.empty() && name[0] == '#')
        cp = parse_character_reference(name.substr(1), false);
      else
        cp = predefined_entity(name);
      if (!cp) return std::string(raw);
      kolvex::append_utf8(out, *cp);
      // Set to the ';' so the loop's ++i resumes just past it.
      i = semi;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace converter
