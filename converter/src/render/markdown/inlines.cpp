/*
 * Renders inlines to Markdown in one flat pass. normalize_into flattens them into InlineRun
 * records, merging neighbouring text with equal emphasis in a shared arena string; render_inlines
 * then writes each run. Plain text is escaped with an EscapeContext built from its neighbour. The
 * closer flags of all later runs are computed by SuffixFlags in one backward pass, and only when
 * some text first asks for them. Run vectors and buffers are leased from RenderState, which also
 * memoises per-Link results.
 */
#include "render/markdown/inlines.h"

#include <algorithm>

#include "render/markdown/blocks.h"
#include "render/markdown/byte_scan.h"
#include "render/markdown/chars.h"
#include "model/inlines.h"
#include "model/list_numbers.h"

namespace converter {

namespace md {

namespace {

using Kind = InlineRun::Kind;

std::string_view run_text(const InlineRun& r, std::string_view arena) {
  if (r.ext) return {r.ext, r.text_len};
  return arena.substr(r.text_off, r.text_len);
}

bool same_flags(const InlineRun& r, bool b, bool i, bool s, bool c) {
  return r.bold == b && r.italic == i && r.strike == s && r.code == c;
}

void push_node(std::vector<InlineRun>& runs, Kind kind, const Inline& node) {
  InlineRun r;
  r.kind = kind;
  r.node = &node;
  runs.push_back(r);
}

// Appends add to the run's text, moving the text to the end of the arena
// first unless it already ends there.
void extend(InlineRun& r, std::string_view add, std::string& arena) {
  // Text outside the arena, or not at its end, is copied to the end first. A run at offset 0 of
  // length 3 in a 10-byte arena moves to offset 10, and add follows it.
  if (r.ext || r.text_off + r.text_len != arena.size()) {
    arena.reserve(arena.size() + r.text_len + add.size());
    const std::size_t off = arena.size();
    arena.append(r.ext ? r.ext : arena.data() + r.text_off, r.text_len);  // no reallocation here
    r.ext = nullptr;
    r.text_off = off;
  }
  arena.append(add);
  r.text_len += add.size();
}

void push_text(const Text& t, std::vector<InlineRun>& runs, std::string& arena, std::size_t barrier) {
  if (t.text.empty()) return;
  bool b = t.bold, it = t.italic, s = t.strike, c = t.code;
  // Blank text drops its emphasis, so spaces merge with the plain text around them and are never
  // wrapped in markers.
  if (is_blank(t.text)) b = it = s = c = false;
  const std::size_t n = runs.size();
  // Runs below barrier belong to an enclosing level, such as those outside a flattened link, and
  // are never merged into.
  if (n > barrier && runs[n - 1].kind == Kind::Text && same_flags(runs[n - 1], b, it, s, c)) {
    extend(runs[n - 1], t.text, arena);
    return;
  }
  // '**a** **b**': the lone space between two equally emphasised runs joins them.
  if ((b || it || s) && !c && n >= barrier + 2) {
    InlineRun& ws = runs[n - 1];
    InlineRun& prev = runs[n - 2];
    // Needs a plain blank run between this text and an earlier text run with the same flags; code
    // text never takes this path.
    if (ws.kind == Kind::Text && !ws.has_emphasis() && prev.kind == Kind::Text && same_flags(prev, b, it, s, false) &&
        is_blank(run_text(ws, arena))) {
      // Room for everything first, so the view of the space stays valid.
      arena.reserve(arena.size() + prev.text_len + ws.text_len + t.text.size());
      extend(prev, run_text(ws, arena), arena);
      extend(prev, t.text, arena);
      // The space now lives in prev, so its own run is dropped.
      runs.pop_back();
      return;
    }
  }
  InlineRun r;
  r.kind = Kind::Text;
  r.bold = b;
  r.italic = it;
  r.strike = s;
  r.code = c;
  // Unmerged text is read in place from the document rather than copied into the arena.
  r.ext = t.text.data();
  r.text_len = t.text.size();
  runs.push_back(r);
}

bool all_blank(const std::vector<Inline>& inlines) {
  return std::all_of(inlines.begin(), inlines.end(), [](const Inline& i) { return inlines_blank(i); });
}

const AnchorEntry* find_anchor(const RenderContext& ctx, std::string_view name) {
  const auto it = ctx.anchors.find(name);
  return it == ctx.anchors.end() ? nullptr : &it->second;
}

CloserFlags emphasised_text_flags(const InlineRun& r, std::string_view text) {
  CloserFlags f;
  // Emphasised text is escaped with in_emphasis, which always escapes '*', '_' and '~', so stars
  // and tildes come only from its own markers.
  f.star = r.bold || r.italic;
  f.tilde = r.strike;
  f.backtick = text.find('`') != std::string_view::npos;
  f.bracket = text.find(']') != std::string_view::npos;
  // With every other character masked, only a '$' after something that is
  // not white space (or at the start) can still close.
  for (std::size_t i = 0; i < text.size() && !f.dollar; ++i) {
    // Only the first dollar of a run is checked.
    if (text[i] != '$' || (i > 0 && text[i - 1] == '$')) continue;
    f.dollar = i == 0 || !is_white_space(decode_utf8_before(text, i).cp);
  }
  return f;
}

bool has_backtick(const Inline& in, RenderState& st, unsigned depth);

bool link_has_backtick(const Link& l, RenderState& st, unsigned depth) {
  // Memoised per Link address, so a link reached from several runs is searched once.
  if (const auto it = st.link_backticks.find(&l); it != st.link_backticks.end()) return it->second;
  bool found = l.target.kind != LinkTarget::Kind::Internal && l.target.value.find('`') != std::string::npos;
  if (depth < max_render_depth) {
    for (const Inline& c : l.content) {
      if (found) break;
      found = has_backtick(c, st, depth + 1);
    }
  }
  st.link_backticks.emplace(&l, found);
  return found;
}

// inline_has_backtick, with nested links looked at once each.
bool has_backtick(const Inline& in, RenderState& st, unsigned depth) {
  if (const auto* l = std::get_if<Link>(&in)) return link_has_backtick(*l, st, depth);
  return inline_has_backtick(in);
}

bool starts_with_white_space(std::string_view s) { return !s.empty() && is_white_space(decode_utf8(s, 0).cp); }

// Takes a run vector from RenderState's pool and gives it back on scope exit; copying would give
// it back twice.
struct RunsLease {
  explicit RunsLease(RenderState& st) : st_(st), runs(st.take_runs()) {}
  ~RunsLease() { st_.give_back_runs(); }
  RunsLease(const RunsLease&) = delete;
  RunsLease& operator=(const RunsLease&) = delete;
  RenderState& st_;
  std::vector<InlineRun>& runs;
};

void normalize_into(const std::vector<Inline>& inlines, RenderState& st, std::vector<InlineRun>& runs,
                    std::string& arena) {
  DepthGuard guard(st);
  if (!guard.ok()) return;
  const std::size_t barrier = runs.size();
  for (const Inline& in : inlines) {
    switch (in.index()) {
      case 0:
        push_text(std::get<Text>(in), runs, arena, barrier);
        break;
      case 1: {
        const Link& l = std::get<Link>(in);
        // A link without a target is flattened into its content, with its own barrier; if that
        // content is blank, nothing is kept.
        if (!l.target.value.empty())
          push_node(runs, Kind::Link, in);
        else if (!all_blank(l.content))
          normalize_into(l.content, st, runs, arena);  // no merging across the link's edges
        break;
      }
      case 2:
        push_node(runs, Kind::Image, in);
        break;
      case 3: {
        const AnchorEntry* a = find_anchor(st.ctx(), std::get<Bookmark>(in).name);
        // Only bookmarks with an emitted anchor are kept, so the writer can use the anchor without
        // a null check.
        if (a && a->emit_anchor) push_node(runs, Kind::Bookmark, in);
        break;
      }
      case 4:
        push_node(runs, Kind::FootnoteRef, in);
        break;
      case 5:
        push_node(runs, Kind::LineBreak, in);
        break;
      case 6: {
        const std::string_view m = trim_white_space(std::get<Math>(in).latex);
        if (!m.empty()) {
          InlineRun r;
          r.kind = Kind::Math;
          r.node = &in;
          r.math = m;
          runs.push_back(r);
        }
        break;
      }
      case 7:
        push_node(runs, Kind::Checkbox, in);
        break;
      default:
        break;
    }
  }
}

// The closer flags after each run, computed for all runs the first time a
// text asks for them.
struct SuffixFlags {
  std::vector<InlineRun>& runs;
  std::string_view arena;
  RenderState& st;
  std::size_t index = 0;
  bool done = false;

  static const CloserFlags& get(void* self) {
    auto& s = *static_cast<SuffixFlags*>(self);
    if (!s.done) {
      CloserFlags acc;
      // Walking backwards, each run receives the union of the flags of all runs after it. For
      // [plain "a", bold "b", plain "x]"], the last gets none, the bold run gets bracket, and the
      // first gets star and bracket.
      for (std::size_t k = s.runs.size(); k-- > 0;) {
        s.runs[k].following = acc;
        acc |= run_closer_flags(s.runs[k], s.arena, s.st);
      }
      s.done = true;
    }
    // write_text_run sets index before each escape, so the answer is for the run being written.
    return s.runs[s.index].following;
  }
};

void write_text_run(const std::vector<InlineRun>& runs, std::size_t i, std::string_view arena, InlineMode mode,
                    bool in_link_text, std::size_t start, SuffixFlags& suffix, std::string& out) {
  const InlineRun& r = runs[i];
  const std::string_view text = run_text(r, arena);
  if (!r.has_emphasis()) {
    EscapeContext e;
    // A line start when this call has written nothing yet or the last byte is a newline.
    e.at_line_start = out.size() == start || out.back() == '\n';
    if (i + 1 < runs.size()) {
      const InlineRun& next = runs[i + 1];
      // These kinds may begin with writer markup such as '[', '!', '$' or emphasis markers, which
      // could close a delimiter in this text.
      e.before_markup = next.kind == Kind::Link || next.kind == Kind::Image || next.kind == Kind::FootnoteRef ||
                        next.kind == Kind::Math || (next.kind == Kind::Text && next.has_emphasis());
      // A heading writes a line break as a space, so there it does not count as visible.
      e.before_nonspace = next.kind == Kind::Bookmark || next.kind == Kind::Checkbox ||
                          (next.kind == Kind::LineBreak && mode != InlineMode::Heading);
    }
    e.in_link_text = in_link_text;
    suffix.index = i;
    escape_markdown_text(text, mode, e, FollowingSource{&SuffixFlags::get, &suffix},
                         r.closers_known ? &r.closers : nullptr, out);
    return;
  }
  // Surrounding white space stays outside the markers, since "** a**" would not read as emphasis.
  const std::size_t lead = leading_white_space(text);
  const std::string_view core = trim_white_space_end(text.substr(lead));
  out.append(text.substr(0, lead));
  if (!core.empty()) {
    if (r.code) {
      render_code_span(core, mode, out);
    } else {
      // Markers close in reverse order: bold, italic, struck "hi" gives "~~***hi***~~".
      if (r.strike) out += "~~";
      if (r.bold) out += "**";
      if (r.italic) out += '*';
      EscapeContext e;
      e.in_emphasis = true;
      e.in_link_text = in_link_text;
      escape_markdown_text(core, mode, e, out);
      if (r.italic) out += '*';
      if (r.bold) out += "**";
      if (r.strike) out += "~~";
    }
  }
  out.append(text.substr(lead + core.size()));
}

// Replaces control characters by spaces and escapes the destination as the
// visible text of a link whose own text is blank.
void write_destination_as_text(std::string_view dest, InlineMode mode, RenderState& st, std::string& out) {
  BufferLease lease(st);
  std::string& clean = lease.get();
  for (std::size_t i = 0; i < dest.size(); ++i) {
    const auto c = static_cast<unsigned char>(dest[i]);
    // A tab in "a\tb" becomes a space; a C1 control, two bytes in UTF-8, becomes a single space.
    if (c < 0x20 || c == 0x7F) {
      clean += ' ';
    } else if (c == 0xC2 && i + 1 < dest.size() && static_cast<unsigned char>(dest[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(dest[i + 1]) <= 0x9F) {
      clean += ' ';
      ++i;
    } else {
      clean += static_cast<char>(c);
    }
  }
  EscapeContext e;
  // "](" always follows, so the text is escaped as if markup came next.
  e.before_markup = true;
  e.in_link_text = true;
  escape_markdown_text(clean, mode, e, out);
}

void write_link(const Link& l, InlineMode mode, RenderState& st, std::string& out) {
  const bool internal = l.target.kind == LinkTarget::Kind::Internal;
  const AnchorEntry* anchor = nullptr;
  if (internal) {
    anchor = find_anchor(st.ctx(), l.target.value);
    // An internal target with no anchor is written as its content alone, without link syntax.
    if (!anchor) {
      render_inlines(l.content, mode, false, st, out);
      return;
    }
  }
  const std::size_t p = out.size();
  out += '[';
  render_inlines(l.content, mode, true, st, out);
  // Judged by the text actually written, since runs may have been dropped during normalisation.
  if (!is_blank(std::string_view(out).substr(p + 1))) {
    out += "](";
    if (internal) {
      BufferLease dest(st);
      dest.get() += '#';
      dest.get() += anchor->slug;
      escape_link_destination(dest.get(), out);
    } else {
      escape_link_destination(l.target.value, out);
    }
    out += ')';
    return;
  }
  // Blank link text is rolled back. An internal link then writes nothing, and an external one
  // shows its destination as the text.
  out.resize(p);
  if (internal) return;
  out += '[';
  write_destination_as_text(l.target.value, mode, st, out);
  out += "](";
  escape_link_destination(l.target.value, out);
  out += ')';
}

void write_image(const Image& img, InlineMode mode, bool in_link_text, std::string& out) {
  const std::string_view alt = trim_white_space(img.alt);
  // Only a URL source gives image syntax; otherwise the trimmed alt is plain text, with the
  // caller's link-text state.
  if (img.src && img.src->kind == ImageSource::Kind::Url) {
    out += "![";
    EscapeContext e;
    e.in_link_text = true;
    escape_markdown_text(alt, mode, e, out);
    out += "](";
    escape_link_destination(img.src->url, out);
    out += ')';
    return;
  }
  if (alt.empty()) return;
  EscapeContext e;
  e.in_link_text = in_link_text;
  escape_markdown_text(alt, mode, e, out);
}

}  // namespace

void normalize_inline_runs(const std::vector<Inline>& inlines, RenderState& st, std::vector<InlineRun>& runs,
                           std::string& arena) {
  normalize_into(inlines, st, runs, arena);
}

CloserFlags run_closer_flags(InlineRun& run, std::string_view arena, RenderState& st) {
  CloserFlags f;
  switch (run.kind) {
    case Kind::Text: {
      const std::string_view text = run_text(run, arena);
      if (run.code) {
        // A code span is fenced with backticks, which can close a backtick earlier on.
        f.backtick = true;
      } else if (!run.has_emphasis()) {
        // Stored on the run so write_text_run can hand the positions to the escaper.
        if (!run.closers_known) {
          run.closers = scan_closer_positions(text);
          run.closers_known = true;
        }
        f = run.closers.flags();
      } else {
        f = emphasised_text_flags(run, text);
      }
      break;
    }
    case Kind::Link: {
      const Link& l = std::get<Link>(*run.node);
      if (const auto it = st.link_closers.find(&l); it != st.link_closers.end()) return it->second;
      if (l.target.kind == LinkTarget::Kind::Internal && !find_anchor(st.ctx(), l.target.value)) {
        // Written as its plain content, so its content can close.
        RunsLease lease(st);
        BufferLease text(st);
        normalize_into(l.content, st, lease.runs, text.get());
        for (InlineRun& r : lease.runs) f |= run_closer_flags(r, text.get(), st);
      } else {
        // Otherwise only a backtick written inside the link, as link_has_backtick finds, is
        // counted.
        f.backtick = link_has_backtick(l, st, 0);
      }
      st.link_closers.emplace(&l, f);
      break;
    }
    case Kind::Image: {
      const Image& img = std::get<Image>(*run.node);
      // A URL image's alt sits inside "![...]"; any other alt is written as plain text, so it is
      // scanned like one.
      if (img.src && img.src->kind == ImageSource::Kind::Url)
        f.backtick = img.alt.find('`') != std::string::npos;
      else
        f = text_closer_flags(img.alt);
      break;
    }
    default:
      break;
  }
  return f;
}

void render_inlines(const std::vector<Inline>& inlines, InlineMode mode, bool in_link_text, RenderState& st,
                    std::string& out) {
  DepthGuard guard(st);
  // The guard bounds recursion through nested links; past the limit nothing is written.
  if (!guard.ok() || inlines.empty()) return;
  if (inlines.size() == 1) {
    // A lone plain text, the common table cell: nothing follows it.
    const auto* t = std::get_if<Text>(&inlines.front());
    // Blank emphasised text also takes this path, since push_text would drop its emphasis anyway.
    if (t && ((!t->bold && !t->italic && !t->strike && !t->code) || is_blank(t->text))) {
      render_plain_text(t->text, mode, in_link_text, out);
      return;
    }
  }
  RunsLease lease(st);
  BufferLease arena_lease(st);
  std::vector<InlineRun>& runs = lease.runs;
  const std::string& arena = arena_lease.get();
  normalize_into(inlines, st, runs, arena_lease.get());
  SuffixFlags suffix{runs, arena, st};

  const std::size_t start = out.size();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const InlineRun& r = runs[i];
    switch (r.kind) {
      case Kind::Text:
        write_text_run(runs, i, arena, mode, in_link_text, start, suffix, out);
        break;
      case Kind::Link:
        write_link(std::get<Link>(*r.node), mode, st, out);
        break;
      case Kind::Image:
        write_image(std::get<Image>(*r.node), mode, in_link_text, out);
        break;
      case Kind::Bookmark: {
        // Never null here, as normalize_into kept only bookmarks whose anchor exists.
        const AnchorEntry* a = find_anchor(st.ctx(), std::get<Bookmark>(*r.node).name);
        out += "<a id=\"";
        out += a->slug;
        out += "\"></a>";
        break;
      }
      case Kind::FootnoteRef: {
        const auto& nums = st.ctx().footnote_numbers;
        // A reference with no number is left out.
        const auto it = nums.find(std::get<FootnoteRef>(*r.node).id);
        if (it != nums.end()) {
          out += "[^";
          append_decimal(out, it->second);
          out += ']';
        }
        break;
      }
      case Kind::LineBreak:
        // Body text gets a backslash hard break, a heading a space, and other modes a newline.
        out += mode == InlineMode::Body ? "\\\n" : mode == InlineMode::Heading ? " " : "\n";
        break;
      case Kind::Math:
        render_inline_math(r.math, mode, out);
        break;
      case Kind::Checkbox: {
        out += std::get<Checkbox>(*r.node).checked ? "[x]" : "[ ]";
        if (i + 1 < runs.size()) {
          const InlineRun& next = runs[i + 1];
          const bool no_space = next.kind == Kind::LineBreak ||
                                (next.kind == Kind::Text && starts_with_white_space(run_text(next, arena)));
          // A space follows the box unless the next text already starts with white space or a line
          // break follows; a box at the end gets none.
          if (!no_space) out += ' ';
        }
        break;
      }
    }
  }
}

void render_plain_text(std::string_view text, InlineMode mode, bool in_link_text, std::string& out) {
  EscapeContext e;
  // Always treated as starting a line, so markers at its beginning are escaped.
  e.at_line_start = true;
  e.in_link_text = in_link_text;
  escape_markdown_text(text, mode, e, out);
}

void render_code_span(std::string_view text, InlineMode mode, std::string& out) {
  const std::string fence = code_fence(text, 1);
  // A leading or trailing backtick would merge with the fence, so a space pads both sides.
  const bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
  out += fence;
  if (pad) out += ' ';
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t j = mode == InlineMode::Cell ? find_any_of<'\n', '|'>(s, i, n) : find_any_of<'\n'>(s, i, n);
    out.append(s + i, j - i);
    if (j == n) break;
    if (s[j] == '\n') {
      // A newline would break the span's line, so it becomes a space.
      out += ' ';
    } else {
      // A pipe stays a pipe, and the backslashes before it stay literal.
      std::size_t backslashes = 0;
      while (backslashes < j && s[j - backslashes - 1] == '\\') ++backslashes;
      // The backslashes before the pipe are already copied; one more each, plus one for the pipe,
      // turns a\|b into a\\\|b.
      out.append(backslashes + 1, '\\');
      out += '|';
    }
    i = j + 1;
  }
  if (pad) out += ' ';
  out += fence;
}

void render_inline_math(std::string_view latex, InlineMode mode, std::string& out) {
  const std::string_view t = trim_white_space(latex);
  out += '$';
  std::size_t backslashes = 0;
  for (const char c : t) {
    if (c == '\n') {
      out += ' ';
    } else {
      // A dollar, or a cell's pipe, is escaped only after an even count of backslashes: in a\$b
      // the count is 1, so nothing is added; in a\\$ it is 2, so a backslash is added.
      if ((c == '$' || (c == '|' && mode == InlineMode::Cell)) && backslashes % 2 == 0) out += '\\';
      out += c;
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  out += '$';
}

std::vector<InlineRun>& RenderState::take_runs() {
  // Slots beyond runs_used_ are reused, so their vectors keep capacity between uses.
  if (runs_used_ == runs_.size()) runs_.emplace_back();
  std::vector<InlineRun>& r = runs_[runs_used_++];
  r.clear();
  return r;
}

}  // namespace md

std::string render_inlines(const std::vector<Inline>& inlines, InlineMode mode, bool in_link_text,
                           const RenderContext& ctx) {
  // A fresh RenderState per call, so pools and link memos are not shared with other renders.
  md::RenderState st(ctx);
  std::string out;
  md::render_inlines(inlines, mode, in_link_text, st, out);
  return out;
}

}  // namespace converter
