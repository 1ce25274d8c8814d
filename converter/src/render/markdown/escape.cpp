/*
 * Escapes plain text for Markdown, putting a backslash only before a character that could be read
 * as syntax where it stands, and escapes link destinations. Escaper walks the text once. Away from
 * a line start it copies everything up to the next byte in special_byte in one piece; at a line
 * start it goes byte by byte, so list, heading, quote and break markers are caught. For paired
 * delimiters it asks whether a closer could follow: first from the text's own last closer
 * positions, which are scanned lazily or passed in, then from the flags of later runs, fetched at
 * most once.
 */
#include "render/markdown/escape.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/markdown/byte_scan.h"
#include "render/markdown/chars.h"
#include "render/markdown/render_limits.h"

namespace converter {

namespace {

using kolvex::decode_utf8;
using kolvex::decode_utf8_before;
using kolvex::is_alphanumeric;
using kolvex::is_white_space;

// Indices into CloserPositions::last.
enum Kind : std::uint8_t { Star, Underscore, Tilde, Backtick, Bracket, Dollar, None };

// Same value as CloserPositions::npos, so offsets copied from known->last compare correctly.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

Kind delimiter_kind(char c) {
  switch (c) {
    case '*': return Star;
    case '_': return Underscore;
    case '~': return Tilde;
    case '`': return Backtick;
    case ']': return Bracket;
    case '$': return Dollar;
    default: return None;
  }
}

std::size_t next_delimiter(std::string_view s, std::size_t i) {
  return md::find_any_of<'*', '_', '~', '`', ']', '$'>(s.data(), i, s.size());
}

// Bytes that need a look outside the start of a line.
constexpr std::array<bool, 256> make_specials() {
  std::array<bool, 256> t{};
  // Line-start markers such as '#', '+', '-', '=', '>' and digits are absent: the run loop meets
  // them byte by byte only at a line start. A newline is present so the loop can set line_start
  // again.
  for (char c : std::string_view("\\!$&*<[]_`|~\n")) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr auto special_byte = make_specials();

#if defined(__SSE2__)
// A lane is all ones when lo <= v <= hi. After subtracting lo, bytes below lo wrap to large
// unsigned values, so min with hi - lo equals the lane only inside the range. For '!'..'*', '&'
// gives 5 and min(5, 9) = 5, a hit; a space gives 0xFF, whose min is 9, a miss.
inline __m128i in_range(__m128i v, char lo, char hi) {
  const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(lo));
  return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(hi - lo))), t);
}
#endif

std::size_t next_special(std::string_view text, std::size_t i) {
  const char* s = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  // A cheap superset of the specials (a few ranges), confirmed by the table.
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hit = _mm_or_si128(in_range(v, '!', '*'), in_range(v, '[', '`'));
    hit = _mm_or_si128(hit, in_range(v, '|', '~'));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    // Hits also catch non-special bytes such as '#' or '^'. Bits are visited lowest first and each
    // is cleared with bits & (bits - 1), so the first confirmed byte is returned; a block of only
    // false hits moves on by 16.
    while (bits != 0) {
      const std::size_t k = i + static_cast<std::size_t>(__builtin_ctz(bits));
      if (special_byte[static_cast<unsigned char>(s[k])]) return k;
      bits &= bits - 1;
    }
    i += 16;
  }
#endif
  while (i < n && !special_byte[static_cast<unsigned char>(s[i])]) ++i;
  // Returns n when no special byte remains; the scalar loop also covers the final block of fewer
  // than 16 bytes.
  return i;
}

// Decides whether the run [start, end) could close a delimiter, and of which kind. Backticks and
// brackets always count. Without a neighbour, it counts: a run at the start of the text skips the
// checks on the byte before, and a run at the end skips those on the byte after.
Kind run_kind(std::string_view text, std::size_t start, std::size_t end) {
  const char c = text[start];
  const Kind k = delimiter_kind(c);
  if (k == Backtick || k == Bracket || k == None) return k;
  const bool has_before = start > 0;
  const bool has_after = end < text.size();
  const char32_t before = has_before ? decode_utf8_before(text, start).cp : 0;
  const char32_t after = has_after ? decode_utf8(text, end).cp : 0;
  // A dollar closes unless white space precedes it or a digit follows: "5 $" gives None, "x$"
  // gives Dollar.
  if (k == Dollar) {
    const bool ok_before = !has_before || !is_white_space(before);
    const bool ok_after = !has_after || !(after >= '0' && after <= '9');
    return ok_before && ok_after ? Dollar : None;
  }
  if (!has_before) return k;
  // White space before means the run cannot close. Punctuation before a letter or digit rules it
  // out too, as in "(*a". An underscore between alphanumerics, as in "snake_case", is intraword.
  if (is_white_space(before)) return None;
  if (has_after && md::is_ascii_punct(before) && is_alphanumeric(after)) return None;
  if (k == Underscore && has_after && is_alphanumeric(before) && is_alphanumeric(after)) return None;
  return k;
}

CloserFlags flags_of(Kind k) {
  CloserFlags f;
  switch (k) {
    case Star: f.star = true; break;
    case Underscore: f.underscore = true; break;
    case Tilde: f.tilde = true; break;
    case Backtick: f.backtick = true; break;
    case Bracket: f.bracket = true; break;
    case Dollar: f.dollar = true; break;
    case None: break;
  }
  return f;
}

bool flag_of(const CloserFlags& f, Kind k) {
  switch (k) {
    case Star: return f.star;
    case Underscore: return f.underscore;
    case Tilde: return f.tilde;
    case Backtick: return f.backtick;
    case Bracket: return f.bracket;
    case Dollar: return f.dollar;
    case None: return false;
  }
  return false;
}

std::size_t run_end(std::string_view text, std::size_t i) {
  const char c = text[i];
  std::size_t j = i + 1;
  while (j < text.size() && text[j] == c) ++j;
  return j;
}

// Whether everything from i to the end of the line is one of chars.
bool rest_of_line_only(std::string_view text, std::size_t i, char a) {
  // Spaces and tabs may sit between the characters, so "- - -" passes for '-'; an empty rest of
  // line passes too.
  for (; i < text.size() && text[i] != '\n'; ++i) {
    const char c = text[i];
    if (c != a && c != ' ' && c != '\t') return false;
  }
  return true;
}

class Escaper {
 public:
  Escaper(std::string_view text, InlineMode mode, const EscapeContext& ctx, const CloserFlags* following,
          md::FollowingSource source, const md::CloserPositions* known, std::string& out)
      : s_(text), mode_(mode), ctx_(ctx), out_(out), following_(following), source_(source) {
    if (known) {
      last_ = known->last;
      own_known_ = true;
    }
  }

  void run() {
    const std::size_t n = s_.size();
    // Only body text has line-start syntax; other modes start with line_start false and never set
    // it.
    bool line_start = mode_ == InlineMode::Body && ctx_.at_line_start;
    std::size_t i = 0;
    while (i < n) {
      if (!line_start) {
        const std::size_t j = next_special(s_, i);
        out_.append(s_.data() + i, j - i);
        i = j;
        if (i == n) break;
      }
      const auto c = static_cast<unsigned char>(s_[i]);
      if (c >= 0x80) {  // only reached at a line start
        // The whole character is copied together; Unicode white space keeps line_start set, like
        // an indent.
        const kolvex::Utf8Char d = decode_utf8(s_, i);
        if (!is_white_space(d.cp)) line_start = false;
        out_.append(s_.data() + i, d.len);
        i += d.len;
        continue;
      }
      if (c == '\n') {
        out_ += '\n';
        if (mode_ == InlineMode::Body) line_start = true;
        ++i;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
        out_ += static_cast<char>(c);
        ++i;
        continue;
      }
      if (c >= '0' && c <= '9') {
        if (line_start) {
          std::size_t j = i;
          while (j < n && s_[j] >= '0' && s_[j] <= '9') ++j;
          // Digits then '.' or ')' then white space or the end form an ordered list marker, and
          // the backslash goes before the punctuation: "12. x" becomes "12\. x", while "3.5" is
          // unchanged.
          if (j < n && (s_[j] == '.' || s_[j] == ')') && (j + 1 == n || is_white_space(decode_utf8(s_, j + 1).cp))) {
            out_.append(s_.data() + i, j - i);
            out_ += '\\';
            out_ += s_[j];
            i = j + 1;
            line_start = false;
            continue;
          }
        }
        out_ += static_cast<char>(c);
        line_start = false;
        ++i;
        continue;
      }
      if (c == '&') {
        // Only an ampersand that would begin a character reference becomes an entity; "AT&T" is
        // copied as is.
        if (amp_needs_entity(i))
          out_ += "&amp;";
        else
          out_ += '&';
        line_start = false;
        ++i;
        continue;
      }
      if (needs_backslash(static_cast<char>(c), i, line_start)) out_ += '\\';
      out_ += static_cast<char>(c);
      line_start = false;
      ++i;
    }
  }

 private:
  // Closer information is gathered on first use: most texts hold no
  // character that needs it.
  bool closer_follows(Kind k, std::size_t p) {
    // Writer markup right after this text may supply the closer itself, so the answer is yes
    // without scanning.
    if (ctx_.before_markup) return true;
    if (k == Bracket && ctx_.in_link_text) return true;
    if (k == Backtick && ctx_.in_emphasis) return true;
    // Scanned at most once per pass, and never when the caller passed the positions.
    if (!own_known_) {
      last_ = md::scan_closer_positions(s_).last;
      own_known_ = true;
    }
    // Only a closer strictly after p counts. In "*a*", the star at 0 finds Star at 2. The star at
    // 2 finds 2, which is not after itself, so it falls back to the flags of later runs.
    if (last_[k] != npos && last_[k] > p) return true;
    // Set from ctx.following by the public entry point; otherwise the source is called once and
    // its result kept.
    if (!following_) following_ = &source_.get(source_.state);
    return flag_of(*following_, k);
  }

  // At the end of the text, the caller's context about the next run decides.
  bool followed_by_visible(std::size_t i) const {
    if (i + 1 < s_.size()) return !is_white_space(decode_utf8(s_, i + 1).cp);
    return ctx_.before_nonspace || ctx_.before_markup;
  }

  // True for "&#", or for "&" then ASCII letters or digits then ';'. "&amp;" gives true and is
  // written "&amp;amp;"; "& b" gives false.
  bool amp_needs_entity(std::size_t i) const {
    if (i + 1 >= s_.size()) return false;
    if (s_[i + 1] == '#') return true;
    std::size_t j = i + 1;
    while (j < s_.size() && kolvex::is_ascii_alnum(static_cast<unsigned char>(s_[j]))) ++j;
    return j > i + 1 && j < s_.size() && s_[j] == ';';
  }

  // '#', '+', '-', '=' and '>' are not in special_byte, so their cases are reached only at a line
  // start.
  bool needs_backslash(char c, std::size_t i, bool line_start) {
    const std::size_t n = s_.size();
    switch (c) {
      case '\\':
        return true;
      case '!':
        // A final '!' right before writer markup could turn a following link into an image.
        return i + 1 == n && ctx_.before_markup;
      case '#': {
        if (!line_start) return false;
        // Any run of '#' followed by white space or the end reads as a heading marker: "## x" is
        // escaped, "#tag" is not.
        const std::size_t j = run_end(s_, i);
        return j == n || is_white_space(decode_utf8(s_, j).cp);
      }
      case '$':
        return followed_by_visible(i) && closer_follows(Dollar, i);
      case '*':
        // At a line start a star could be a bullet or a break; inside emphasis it could end the
        // enclosing markers.
        return ctx_.in_emphasis || line_start || (followed_by_visible(i) && closer_follows(Star, i));
      case '+':
        return line_start && !followed_by_visible(i);
      case '-':
        // A dash before white space makes a bullet; a line of only dashes and spaces could be a
        // break or a heading underline.
        return line_start && (!followed_by_visible(i) || rest_of_line_only(s_, i, '-'));
      case '<': {
        if (i + 1 >= n) return false;
        const char d = s_[i + 1];
        // OR-ing 0x20 folds ASCII upper case to lower case, so a letter, '/', '!' or '?' after '<'
        // could open an HTML tag; "< 3" stays.
        return ((d | 0x20) >= 'a' && (d | 0x20) <= 'z') || d == '/' || d == '!' || d == '?';
      }
      case '=':
        return line_start && rest_of_line_only(s_, i, '=');
      case '>':
        return line_start;
      case '[':
        return closer_follows(Bracket, i);
      case ']':
        return ctx_.in_link_text;
      case '_': {
        if (ctx_.in_emphasis) return true;
        if (i + 1 < n) {
          const char32_t after = decode_utf8(s_, i + 1).cp;
          if (i > 0 && is_alphanumeric(decode_utf8_before(s_, i).cp) && is_alphanumeric(after)) return false;
          if (is_white_space(after)) return false;
          return closer_follows(Underscore, i);
        }
        return followed_by_visible(i) && closer_follows(Underscore, i);
      }
      case '`':
        return closer_follows(Backtick, i);
      case '|':
        // A pipe would split a table cell, so cells escape it wherever it stands.
        return mode_ == InlineMode::Cell;
      case '~':
        return ctx_.in_emphasis || (followed_by_visible(i) && closer_follows(Tilde, i));
      default:
        return false;
    }
  }

  std::string_view s_;
  InlineMode mode_;
  const EscapeContext& ctx_;
  std::string& out_;
  const CloserFlags* following_;
  md::FollowingSource source_;
  std::array<std::size_t, 6> last_{};
  bool own_known_ = false;
};

constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

CloserFlags delimiter_run_flanking(std::string_view text, std::size_t start, std::size_t end) {
  return flags_of(run_kind(text, start, end));
}

CloserFlags text_closer_flags(std::string_view text) { return md::scan_closer_positions(text).flags(); }

void escape_markdown_text(std::string_view text, InlineMode mode, const EscapeContext& ctx, std::string& out) {
  if (text.empty()) return;
  Escaper(text, mode, ctx, &ctx.following, {}, nullptr, out).run();
}

namespace md {

CloserPositions scan_closer_positions(std::string_view text) {
  CloserPositions p;
  std::size_t i = next_delimiter(text, 0);
  // Equal bytes form one run, and later runs overwrite earlier ones of the same kind. For "a**b*",
  // the run at 1..2 sets Star to 2, then the run at 4 sets it to 4.
  while (i < text.size()) {
    const std::size_t j = run_end(text, i);
    const Kind k = run_kind(text, i, j);
    if (k != None) p.last[k] = j - 1;
    i = next_delimiter(text, j);
  }
  return p;
}

void escape_markdown_text(std::string_view text, InlineMode mode, const EscapeContext& ctx, FollowingSource source,
                          const CloserPositions* known, std::string& out) {
  if (text.empty()) return;
  // following_ starts null here, so the source is consulted only if some character's escaping
  // needs it.
  Escaper(text, mode, ctx, nullptr, source, known, out).run();
}

}  // namespace md

std::string escape_markdown_text(std::string_view text, InlineMode mode, const EscapeContext& ctx) {
  std::string out;
  escape_markdown_text(text, mode, ctx, out);
  return out;
}

namespace {

// Follows what the writer emits. A non-blank code Text is fenced with backticks. Only an external
// link destination is written. Past max_render_depth the answer is false.
bool has_backtick_bounded(const Inline& in, unsigned depth) {
  if (const auto* t = std::get_if<Text>(&in)) {
    if (t->text.find('`') != std::string::npos) return true;
    return t->code && !kolvex::is_blank(t->text);
  }
  if (const auto* img = std::get_if<Image>(&in)) return img->alt.find('`') != std::string::npos;
  if (const auto* link = std::get_if<Link>(&in)) {
    if (link->target.kind != LinkTarget::Kind::Internal && link->target.value.find('`') != std::string::npos)
      return true;
    if (depth >= md::max_render_depth) return false;
    for (const Inline& c : link->content)
      if (has_backtick_bounded(c, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool inline_has_backtick(const Inline& in) { return has_backtick_bounded(in, 0); }

namespace {

// Bytes of a destination that are not copied as they are, or that ask for
// angle brackets.
constexpr std::array<bool, 256> make_destination_specials() {
  std::array<bool, 256> t{};
  // Controls, space and every byte from 0x7F get a decision; other ASCII is copied except the five
  // marks below.
  for (int c = 0; c <= 0x20; ++c) t[c] = true;
  for (int c = 0x7F; c <= 0xFF; ++c) t[c] = true;
  for (char c : std::string_view("<>|()")) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr auto destination_special = make_destination_specials();

std::size_t next_destination_special(std::string_view dest, std::size_t i) {
  const char* s = dest.data();
  const std::size_t n = dest.size();
#if defined(__SSE2__)
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // As signed bytes, controls, space and every byte from 0x80 are below '!'.
    __m128i hit = _mm_cmplt_epi8(v, _mm_set1_epi8('!'));
    // The vector test matches the table exactly, so the first hit is returned without a table
    // check.
    for (const char c : {'\x7F', '<', '>', '|', '(', ')'}) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
    i += 16;
  }
#endif
  while (i < n && !destination_special[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

}  // namespace

void escape_link_destination(std::string_view dest, std::string& out) {
  // The opening angle bracket is inserted here, not at the front of out, which may already hold
  // text.
  const std::size_t start = out.size();
  bool wrap = false;
  std::size_t i = 0;
  while (i < dest.size()) {
    const std::size_t j = next_destination_special(dest, i);
    out.append(dest.data() + i, j - i);
    i = j;
    if (i == dest.size()) break;
    const auto c = static_cast<unsigned char>(dest[i]);
    if (c == '<') {
      out += "%3C";
    } else if (c == '>') {
      out += "%3E";
    } else if (c == '|') {
      out += "%7C";
    } else if (c < 0x20 || c == 0x7F) {
      // Upper-case hex: a tab, 0x09, becomes %09.
      out += '%';
      out += hex_digits[c >> 4];
      out += hex_digits[c & 15];
    } else if (c == 0xC2 && i + 1 < dest.size() && static_cast<unsigned char>(dest[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(dest[i + 1]) <= 0x9F) {
      // U+0080 to U+009F are 0xC2 then 0x80..0x9F. Both bytes are consumed and both are encoded,
      // so 0xC2 0x85 becomes %C2%85.
      const auto c2 = static_cast<unsigned char>(dest[++i]);
      out += "%C2%";
      out += hex_digits[c2 >> 4];
      out += hex_digits[c2 & 15];
    } else if (c < 0x80) {
      wrap = true;  // space or parenthesis
      out += static_cast<char>(c);
    } else {
      const kolvex::Utf8Char d = decode_utf8(dest, i);
      if (is_white_space(d.cp)) wrap = true;
      out.append(dest.data() + i, d.len);
      // i is left on the character's last byte, so the shared ++i moves past it.
      i += d.len - 1;
    }
    ++i;
  }
  if (wrap) {
    // "a b(c)" becomes "<a b(c)>".
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '<');
    out += '>';
  }
}

std::string escape_link_destination(std::string_view dest) {
  std::string out;
  escape_link_destination(dest, out);
  return out;
}

}  // namespace converter
