/*
 * Implements the shared inline helpers: blankness, plain text, link unwrapping, emphasis clearing,
 * tri-state flag merging and two passes over source text. The text passes decode UTF-8 with
 * next_utf8_char and copy each decoded character's original bytes. They write a fresh U+FFFD only
 * where a single undecodable byte was consumed. unwrap_links walks nested links with a stack of
 * its own, while inlines_blank, inlines_plain_text and clear_emphasis recurse into link content.
 */
#include "model/inlines.h"

#include <algorithm>
#include <utility>

namespace converter {

bool inlines_blank(const Inline& in) {
  // Text or Math made only of white space counts as blank.
  if (const auto* t = std::get_if<Text>(&in)) return trim_white_space(t->text).empty();
  if (const auto* m = std::get_if<Math>(&in)) return trim_white_space(m->latex).empty();
  // A link is blank only when both its target and its content are empty or blank; a link with a
  // target always shows.
  if (const auto* l = std::get_if<Link>(&in)) return l->target.value.empty() && inlines_blank(l->content);
  // Bookmarks and line breaks count as blank; an image, footnote reference or checkbox never does,
  // whatever its fields hold.
  return std::holds_alternative<Bookmark>(in) || std::holds_alternative<LineBreak>(in);
}

bool inlines_blank(const std::vector<Inline>& inlines) {
  for (const auto& in : inlines) {
    if (!inlines_blank(in)) return false;
  }
  return true;
}

void inlines_plain_text(const std::vector<Inline>& inlines, std::string& out) {
  for (const auto& in : inlines) {
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // A Bookmark or FootnoteRef adds nothing, and a Link adds its content but never its
          // target.
          if constexpr (std::is_same_v<T, Text>) {
            out += v.text;
          } else if constexpr (std::is_same_v<T, Image>) {
            out += v.alt;
          } else if constexpr (std::is_same_v<T, Math>) {
            out += v.latex;
          } else if constexpr (std::is_same_v<T, LineBreak>) {
            out += '\n';
          } else if constexpr (std::is_same_v<T, Checkbox>) {
            out += v.checked ? "[x]" : "[ ]";
          } else if constexpr (std::is_same_v<T, Link>) {
            inlines_plain_text(v.content, out);
          }
        },
        in.variant());
  }
}

std::string inlines_plain_text(const std::vector<Inline>& inlines) {
  std::string out;
  inlines_plain_text(inlines, out);
  return out;
}

void unwrap_links(std::vector<Inline>& inlines) {
  const auto is_link = [](const Inline& in) { return std::holds_alternative<Link>(in); };
  // Without any link, the vector is left untouched and nothing is moved.
  if (std::none_of(inlines.begin(), inlines.end(), is_link)) return;
  std::vector<Inline> flat;
  flat.reserve(inlines.size());
  // Depth first with a stack of our own: links may nest as deep as the input.
  std::vector<std::pair<std::vector<Inline>*, std::size_t>> stack{{&inlines, 0}};
  while (!stack.empty()) {
    auto& [content, next] = stack.back();
    if (next == content->size()) {
      stack.pop_back();
      continue;
    }
    // The index advances before emplace_back can reallocate the stack; the references content and
    // next are not used again in this iteration.
    Inline& inner = (*content)[next++];
    if (auto* nested = std::get_if<Link>(&inner)) {
      stack.emplace_back(&nested->content, 0);
    } else {
      flat.push_back(std::move(inner));
    }
  }
  // The flattened sequence replaces the original, which also discards the link shells whose
  // content was moved out.
  inlines = std::move(flat);
}

void flatten_links(std::vector<Inline>& inlines) {
  for (Inline& in : inlines) {
    // Only one level is visited: top-level links stay, and the links nested inside each of them
    // are unwrapped.
    if (auto* link = std::get_if<Link>(&in)) unwrap_links(link->content);
  }
}

void clear_emphasis(std::vector<Inline>& inlines, TextFlags mask) {
  // Only flag_on in the mask clears a flag; both flag_off and flag_unset leave that flag alone.
  const bool bold = mask.bold == flag_on;
  const bool italic = mask.italic == flag_on;
  const bool strike = mask.strike == flag_on;
  if (!bold && !italic && !strike) return;
  for (auto& in : inlines) {
    if (auto* t = std::get_if<Text>(&in)) {
      if (bold) t->bold = false;
      if (italic) t->italic = false;
      if (strike) t->strike = false;
    } else if (auto* l = std::get_if<Link>(&in)) {
      clear_emphasis(l->content, mask);
    }
  }
}

TextFlags merge_tristate_flags(TextFlags own, TextFlags parent) {
  // With own {unset, on, off, unset} and parent {on, off, on, on}, the result is {on, on, off,
  // on}.
  auto pick = [](std::uint8_t o, std::uint8_t p) { return o == flag_unset ? p : o; };
  return {pick(own.bold, parent.bold), pick(own.italic, parent.italic), pick(own.strike, parent.strike),
          pick(own.code, parent.code)};
}

std::string collapse_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_run = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = next_utf8_char(text, pos);
    // in_run makes any mix of consecutive white space characters give a single space, so "a \t\n
    // b" becomes "a b".
    if (is_white_space(c)) {
      if (!in_run) out += ' ';
      in_run = true;
    } else {
      in_run = false;
      // A one-byte undecodable sequence is written as a real encoded U+FFFD, because the source
      // byte itself is not valid UTF-8.
      if (c == 0xFFFD && pos - start == 1) {
        append_utf8(out, 0xFFFD);
      } else {
        out.append(text.substr(start, pos - start));
      }
    }
  }
  return out;
}

std::string clean_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A run of printable ASCII, most text, is kept as it is in one step.
    std::size_t run = pos;
    while (run < text.size() && static_cast<unsigned char>(text[run]) - 0x20u < 0x5Fu) ++run;
    if (run > pos) {
      out.append(text.substr(pos, run - pos));
      pos = run;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = next_utf8_char(text, pos);
    // After tab, LF, CR and no-break space are handled, the remaining C0 controls, DEL, C1
    // controls, soft hyphen, zero-width space and byte-order mark are dropped.
    if (c == 0x09) {
      out += '\t';
    } else if (c == 0x0A || c == 0xA0) {
      out += ' ';
    } else if (c == 0x0D) {
      out += ' ';
      // A CR LF pair becomes one space, not two.
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x200B || c == 0xFEFF) {
      // dropped
    } else if (c == 0xFFFD && pos - start == 1) {
      append_utf8(out, 0xFFFD);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace converter
