/*
 * Reads word-processor field instructions and turns HYPERLINK fields into links.
 * tokenize_field_instruction splits the text at white space into words, quoted strings and
 * backslash switches. parse_field_instruction takes the first non-blank text token as the target
 * and the argument of \l as the anchor, classifies the target with link_target_from_string (which
 * uses has_uri_scheme), and wraps the field result in a Link. link_target_from_relationship
 * applies that classification only to external package targets.
 */
#include "builders/fields.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/inlines.h"

namespace converter {
namespace {

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// next is moved past the decoded character even when that character is not white space. The
// unquoted-word loop relies on this to step over whole UTF-8 characters.
bool white_at(std::string_view text, std::size_t pos, std::size_t& next) {
  next = pos;
  return is_white_space(next_utf8_char(text, next));
}

bool equals_ascii_ci(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(static_cast<unsigned char>(x)) == ascii_lower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<FieldToken> tokenize_field_instruction(std::string_view text) {
  std::vector<FieldToken> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    if (white_at(text, i, next)) {
      i = next;
      continue;
    }
    // A switch takes the whole next UTF-8 character, lowered only if it is ASCII. A lone backslash
    // at the end stops tokenizing.
    if (text[i] == '\\') {
      if (i + 1 >= text.size()) break;
      std::size_t pos = i + 1;
      const char32_t c = next_utf8_char(text, pos);
      tokens.push_back(FieldToken{FieldToken::Kind::Switch, {}, ascii_lower(c)});
      i = pos;
      continue;
    }
    FieldToken token;
    if (text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') {
        if (text[i] != '\\') {
          token.text += text[i++];
          continue;
        }
        if (i + 1 >= text.size()) {  // a trailing backslash is dropped
          ++i;
          break;
        }
        const char after = text[i + 1];
        if (after == '"' || after == '\\') {
          token.text += after;
        } else {
          token.text += '\\';
          token.text += after;
        }
        i += 2;
      }
      if (i < text.size()) ++i;  // the closing quote
    } else {
      const std::size_t start = i;
      while (i < text.size() && !white_at(text, i, next)) i = next;
      token.text.assign(text.substr(start, i - start));
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::vector<Inline> parse_field_instruction(std::string_view instruction, std::vector<Inline> result) {
  const std::vector<FieldToken> tokens = tokenize_field_instruction(instruction);
  // The keyword is compared with ASCII case ignored, so "HYPERLINK" and "hyperlink" both match.
  if (tokens.empty() || tokens[0].kind != FieldToken::Kind::Text || !equals_ascii_ci(tokens[0].text, "hyperlink")) {
    return result;
  }

  std::optional<std::string> target, anchor;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const FieldToken& token = tokens[i];
    if (token.kind == FieldToken::Kind::Text) {
      // Only the first non-blank text token becomes the target. Later loose words are skipped.
      if (!target) {
        const std::string_view trimmed = trim_white_space(token.text);
        if (!trimmed.empty()) target.emplace(trimmed);
      }
      continue;
    }
    const char32_t sw = token.switch_char;
    // \o and \t use up their argument and discard it. Other switches take no argument, so in
    // HYPERLINK \m "x" the "x" becomes the target.
    if (sw != 'l' && sw != 'o' && sw != 't') continue;
    if (i + 1 >= tokens.size()) break;
    if (tokens[i + 1].kind != FieldToken::Kind::Text) continue;  // no argument
    ++i;
    if (sw == 'l') {
      const std::string_view trimmed = trim_white_space(tokens[i].text);
      if (!trimmed.empty()) anchor.emplace(trimmed);
    }
  }

  if (!target && !anchor) return result;
  LinkTarget link;
  if (!target) {
    link = LinkTarget::internal(std::move(*anchor));
  } else {
    link = link_target_from_string(std::move(*target));
    if (anchor) link.value += '#' + *anchor;
  }

  // A result with no visible content is returned unchanged rather than wrapped in an empty link.
  const bool shows = std::any_of(result.begin(), result.end(), [](const Inline& in) { return !inlines_blank(in); });
  if (!shows) return result;
  std::vector<Inline> out;
  out.push_back(Link{std::move(link), std::move(result)});
  return out;
}

LinkTarget link_target_from_string(std::string text) {
  // "#x" gives an internal target "x", and "#" alone gives an empty internal target.
  if (!text.empty() && text[0] == '#') return LinkTarget::internal(text.substr(1));
  if (has_uri_scheme(text)) return LinkTarget::url(std::move(text));
  return LinkTarget::relative(std::move(text));
}

bool has_uri_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!ascii_letter(text[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!ascii_letter(c) && !ascii_digit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  // Only a one-letter scheme can be a drive: "C:/x" and "C:\x" are rejected, while "c:x" and "c:"
  // are accepted as schemes.
  if (text.size() >= 3 && text[1] == ':') return text[2] != '/' && text[2] != '\\';
  return true;
}

LinkTarget link_target_from_relationship(bool external, std::string target) {
  // Internal relationship targets stay relative even when they start with '#' or look like a URL.
  if (!external) return LinkTarget::relative(std::move(target));
  return link_target_from_string(std::move(target));
}

}  // namespace converter
