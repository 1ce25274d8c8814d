/*
 * Turns heading text and bookmark names into anchor slugs, and keeps them unique through a
 * registry. Heading slugs lower-case each character on its own through ICU and keep letters,
 * digits, the listed mark ranges and connector characters; spaces and hyphens become '-'. Bookmark
 * slugs keep only ASCII letters, digits and '_'. unique_slug appends -1, -2 and so on to a base
 * that is taken, and records every slug it returns, so later bases collide with those slugs too.
 */
#include "render/markdown/slugs.h"

#include <array>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "render/markdown/chars.h"
#include "model/inlines.h"
#include "model/list_numbers.h"

namespace converter {

namespace {

// True for a code point inside any of the inclusive ranges listed; the short list is scanned
// linearly.
bool in_ranges(char32_t c) {
  struct R {
    char32_t lo, hi;
  };
  static constexpr R marks[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0900, 0x0903}, {0x093A, 0x094F},
                                {0x0951, 0x0957}, {0x0962, 0x0963}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                                {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};
  for (const R& r : marks)
    if (c >= r.lo && c <= r.hi) return true;
  return false;
}

bool is_connector(char32_t c) {
  return c == '_' || c == 0x203F || c == 0x2040 || c == 0x2054 || c == 0xFE33 || c == 0xFE34 ||
         (c >= 0xFE4D && c <= 0xFE4F) || c == 0xFF3F;
}

// Each space or '-' becomes its own '-', so runs are not merged: "a  b" gives "a--b". Other kept
// characters are appended as UTF-8, and everything else is dropped.
void keep_slug_char(std::string& out, char32_t c) {
  if (c == ' ' || c == '-') {
    out += '-';
  } else if (kolvex::is_alphanumeric(c) || in_ranges(c) || is_connector(c)) {
    append_utf8(out, c);
  }
}

// Full lower-case mapping of one character, without context, so that a
// letter maps the same wherever it stands.
void lower_and_keep(std::string& out, char32_t c) {
  // ASCII is lower-cased by adding 32 to 'A'..'Z', with no ICU call.
  if (c < 0x80) {
    keep_slug_char(out, (c >= 'A' && c <= 'Z') ? c + 32 : c);
    return;
  }
  UChar src[2];
  int32_t len = 0;
  UBool err = false;
  // The code point is encoded as UTF-16 for ICU; one that UTF-16 cannot hold is dropped.
  U16_APPEND(src, len, 2, static_cast<UChar32>(c), err);
  if (err) return;
  UChar dst[16];
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale name gives the root mapping, whatever the process locale is. A failure, or a
  // result longer than dst, keeps the character unmapped.
  const int32_t n = u_strToLower(dst, 16, src, len, "", &status);
  if (U_FAILURE(status) || n > 16) {
    keep_slug_char(out, c);
    return;
  }
  // One character can lower-case to several, and each of them is filtered on its own.
  for (int32_t i = 0; i < n;) {
    UChar32 lc;
    U16_NEXT(dst, i, n, lc);
    keep_slug_char(out, static_cast<char32_t>(lc));
  }
}

}  // namespace

// The first use of a base returns it unchanged and stores next suffix 1. Later uses try base-n
// upward from the stored n, skip any candidate already handed out, and store n past the winner.
// Example: bases "intro", "intro", "intro-1" give "intro", "intro-1", "intro-1-1".
std::string unique_slug(SlugRegistry& reg, std::string base) {
  auto& next = reg.next_suffix;
  const auto it = next.find(std::string_view(base));
  if (it == next.end()) {
    next.emplace(base, 1);
    return base;
  }
  std::uint64_t n = it->second;
  std::string cand;
  cand.reserve(base.size() + 8);
  for (;;) {
    cand.assign(base);
    cand += '-';
    append_decimal(cand, n);
    ++n;
    if (!next.contains(std::string_view(cand))) break;
  }
  it->second = n;
  // The returned slug is registered as a base too, so a later heading whose base equals it gets
  // its own suffix.
  next.emplace(cand, 1);
  return cand;
}

std::string heading_slug_base(std::string_view text) {
  const std::string_view t = kolvex::trim_white_space(text);
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      // The ASCII part of keep_slug_char, without the general tests.
      if (kolvex::is_ascii_alnum(c) || c == '_')
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      else if (c == ' ' || c == '-')
        out += '-';
      ++i;
      continue;
    }
    // A non-ASCII byte starts a UTF-8 character that is decoded and skipped by its length, so a
    // multi-byte character is lower-cased whole.
    const kolvex::Utf8Char d = kolvex::decode_utf8(t, i);
    lower_and_keep(out, d.cp);
    i += d.len;
  }
  if (out.empty()) out = "section";
  return out;
}

std::string heading_slug(SlugRegistry& reg, const std::vector<Inline>& content, std::string_view label) {
  std::string text;
  inlines_plain_text(content, text);
  // With a label, the label and a space go before the trimmed text: label "a." and text "Intro"
  // give the base "a-intro", because '.' is dropped.
  if (label.empty()) return unique_slug(reg, heading_slug_base(text));
  std::string labelled(label);
  labelled += ' ';
  labelled += kolvex::trim_white_space(text);
  return unique_slug(reg, heading_slug_base(labelled));
}

std::string bookmark_slug(std::string_view name) {
  // Each byte as kept (lower-cased), or 0 for a separator.
  static constexpr std::array<char, 256> kept = [] {
    std::array<char, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<char>(c + 32);
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<char>(c);
    t['_'] = '_';
    return t;
  }();
  // Runs of separators become one '-', none at the start; one at the end
  // is dropped afterwards.
  std::string out(name.size(), '\0');
  char* w = out.data();
  char* const begin = w;
  // Example: "  My_Mark!!2" gives "my_mark-2". The leading spaces write nothing, and "!!" writes a
  // single '-'.
  for (const char ch : name) {
    const char k = kept[static_cast<unsigned char>(ch)];
    if (k != 0)
      *w++ = k;
    else if (w != begin && w[-1] != '-')
      *w++ = '-';
  }
  if (w != begin && w[-1] == '-') --w;
  if (w == begin) return "anchor";
  out.resize(static_cast<std::size_t>(w - begin));
  return out;
}

}  // namespace converter
