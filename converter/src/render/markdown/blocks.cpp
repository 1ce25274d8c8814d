#include "render/markdown/blocks.h"

#include <algorithm>
#include <cstring>

#include "base/numeric.h"
#include "render/markdown/chars.h"
#include "render/markdown/escape.h"
#include "render/markdown/inlines.h"
#include "render/markdown/table.h"
#include "model/list_numbers.h"

namespace converter {

namespace md {

namespace {

// Drops the region [from, end) of out when it is blank after trimming, else
// trims it in place.
bool trim_region(std::string& out, std::size_t from) {
  const std::string_view region = std::string_view(out).substr(from);
  const std::string_view t = trim_white_space(region);
  if (t.empty()) {
    out.resize(from);
    return false;
  }
  const std::size_t off = static_cast<std::size_t>(t.data() - out.data());
  if (off != from) std::memmove(out.data() + from, t.data(), t.size());
  out.resize(from + t.size());
  return true;
}

bool only_backslashes(std::string_view s) { return s.find_first_not_of('\\') == std::string_view::npos; }

// Paragraph clean-up on [from, end): each line trimmed, lines of only
// backslashes emptied, outer empty lines dropped, and a final hard-break
// backslash removed. Works in place: the text only shrinks.
void normalize_paragraph(std::string& out, std::size_t from) {
  const std::size_t n = out.size();
  std::size_t w = from;
  std::size_t pending_empty = 0;
  bool first = true;
  std::size_t i = from;
  while (i < n) {
    const void* lf = std::memchr(out.data() + i, '\n', n - i);
    const std::size_t j = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - out.data()) : n;
    std::size_t end = j;
    if (j < n && end > i && out[end - 1] == '\r') --end;
    std::string_view line = trim_white_space(std::string_view(out.data() + i, end - i));
    if (only_backslashes(line)) line = {};
    if (line.empty()) {
      if (!first) ++pending_empty;
    } else {
      if (!first) {
        out.replace(w, pending_empty + 1, pending_empty + 1, '\n');  // w + count <= line start
        w += pending_empty + 1;
        pending_empty = 0;
      }
      if (out.data() + w != line.data()) std::memmove(out.data() + w, line.data(), line.size());
      w += line.size();
      first = false;
    }
    i = j < n ? j + 1 : j;
  }
  out.resize(w);
  std::size_t k = 0;
  while (w - k > from && out[w - k - 1] == '\\') ++k;
  if (k % 2 == 1) {
    out.resize(w - 1);
    const std::string_view t = trim_white_space_end(std::string_view(out).substr(from));
    out.resize(from + t.size());
  }
}

// label: written before the heading's own text (an item's label).
[[gnu::noinline]] bool render_heading(const Heading& h, std::string_view label, RenderState& st, std::string& out) {
  const std::size_t p = out.size();
  const unsigned level = h.level == 0 ? 1u : std::min<unsigned>(h.level, 6u);
  out.append(level, '#');
  out += ' ';
  if (!label.empty()) {
    out += label;
    out += ' ';
  }
  const std::size_t q = out.size();
  render_inlines(h.content, InlineMode::Heading, false, st, out);
  if (!trim_region(out, q)) {
    out.resize(p);
    return false;
  }
  return true;
}

[[gnu::noinline]] bool render_paragraph(const Paragraph& para, RenderState& st, std::string& out) {
  const std::size_t p = out.size();
  render_inlines(para.content, InlineMode::Body, false, st, out);
  normalize_paragraph(out, p);
  return out.size() > p;
}

void list_marker(const List& list, const ListItem& item, std::size_t k, RenderState& st, std::string& marker) {
  marker.clear();
  if (item.label) {
    marker += "- ";
    escape_list_label(*item.label, InlineMode::Body, st, marker);
    marker += ' ';
    return;
  }
  const std::uint64_t n = kolvex::saturating_add(list.start, k);
  switch (list.style) {
    case ListStyle::Bullet:
      marker += "- ";
      return;
    case ListStyle::Decimal:
      append_decimal(marker, n);
      marker += ". ";
      return;
    default:
      marker += "- ";
      append_list_marker_label(marker, list.style, n);
      marker += ' ';
      return;
  }
}

// Inserts a line feed and the empty line's prefix at each recorded
// separator: items of a loose list are parted by blank lines.
void loosen(std::string& out, const std::vector<std::size_t>& seps, LinePrefixes& lines) {
  if (seps.empty()) return;
  std::string gap = "\n";
  lines.append_empty_line(gap);
  lines.note_empty_line();
  std::size_t old_size = out.size();
  out.resize(old_size + seps.size() * gap.size());
  char* d = out.data();
  std::size_t dst = out.size();
  std::size_t src = old_size;
  for (std::size_t k = seps.size(); k-- > 0;) {
    const std::size_t s = seps[k];
    const std::size_t len = src - s;
    dst -= len;
    std::memmove(d + dst, d + s, len);
    dst -= gap.size();
    std::memcpy(d + dst, gap.data(), gap.size());
    src = s;
  }
}

[[gnu::noinline]] bool render_list(const List& list, RenderState& st, std::string& out) {
  if (list.items.empty()) return false;
  bool loose = false;
  for (const ListItem& item : list.items) loose = loose || item.blocks.size() >= 2;
  BufferLease marker_lease(st);
  std::string& marker = marker_lease.get();
  BufferLease label_lease(st);
  std::string& heading_label = label_lease.get();
  BufferLease escaped_lease(st);
  std::string& escaped_heading_label = escaped_lease.get();
  std::vector<std::size_t> seps;
  seps.reserve(list.items.size());
  for (std::size_t k = 0; k < list.items.size(); ++k) {
    const ListItem& item = list.items[k];
    list_marker(list, item, k, st, marker);
    if (k > 0) {
      seps.push_back(out.size());
      out += '\n';
      st.lines.append_line(out);
    }
    // The item's further lines are indented as they are written, to the
    // content column of the Markdown marker ("- ", "10. "): a label is
    // text of the item, and indenting past it would turn a nested list or
    // a second paragraph under a long label into indented code.
    const std::size_t width = marker.find(' ') + 1;
    out.append(marker, 0, width);
    st.lines.push_item(width);
    escaped_heading_label.clear();
    if (item_heading_label(list, k, heading_label))
      escape_list_label(heading_label, InlineMode::Heading, st, escaped_heading_label);
    st.item_opening = RenderState::ItemOpening{std::string_view(marker).substr(width), escaped_heading_label,
                                               marker.front() == '-'};
    render_blocks_joined(item.blocks, st, out);
    if (st.item_opening) {
      // Nothing written: the marker alone.
      out += st.item_opening->label;
      st.item_opening.reset();
    }
    if (st.lines.pop()) loose = true;
  }
  if (loose) loosen(out, seps, st.lines);
  return true;
}

[[gnu::noinline]] bool render_quote(const Quote& q, RenderState& st, std::string& out) {
  // A block's first line is never empty, so the quote's first line has
  // content.
  const std::size_t p = out.size();
  out += "> ";
  st.lines.push_quote();
  const bool any = render_blocks_joined(q.blocks, st, out);
  st.lines.pop();
  if (!any || out.size() == p + 2) {
    out.resize(p);
    return false;
  }
  return true;
}

std::size_t longest_backtick_run(std::string_view text) {
  std::size_t best = 0;
  std::size_t i = text.find('`');
  while (i != std::string_view::npos) {
    std::size_t j = i + 1;
    while (j < text.size() && text[j] == '`') ++j;
    best = std::max(best, j - i);
    i = text.find('`', j);
  }
  return best;
}

[[gnu::noinline]] bool render_code(const Code& code, std::string& out) {
  std::string_view text = code.text;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t fence = std::max<std::size_t>(3, longest_backtick_run(code.text) + 1);
  out.append(fence, '`');
  if (code.language) {
    // The info string must stay on the fence line and hold no backtick.
    for (const char c : *code.language) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F)
        out += ' ';
      else if (c != '`')
        out += c;
    }
  }
  out += '\n';
  out += text;
  out += '\n';
  out.append(fence, '`');
  return true;
}

[[gnu::noinline]] bool render_display_math(const DisplayMath& m, std::string& out) {
  const std::string_view t = trim_white_space(m.latex);
  if (t.empty()) return false;
  out += "$$\n";
  std::size_t backslashes = 0;
  for (const char c : t) {
    if (c == '$' && backslashes % 2 == 0) out += '\\';
    out += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  out += "\n$$";
  return true;
}

[[gnu::noinline]] void prefix_leaf_lines(RenderState& st, std::string& out, std::size_t from) {
  BufferLease scratch(st);
  st.lines.prefix_lines(out, from, scratch.get());
}

// A block written in one go: the lines after its first get the prefixes of
// the quotes and items around it.
template <class Render>
bool render_leaf(RenderState& st, std::string& out, Render&& render) {
  const std::size_t p = out.size();
  if (!render()) return false;
  if (!st.lines.empty()) prefix_leaf_lines(st, out, p);
  return true;
}

bool unwraps_cell(const Table& t) {
  return t.unwrap_single_cell && t.rows.size() == 1 && t.rows[0].size() == 1 && !t.rows[0][0].covered;
}

[[gnu::noinline]] bool render_table_block(const Table& t, RenderState& st, std::string& out) {
  if (unwraps_cell(t)) return render_blocks_joined(t.rows[0][0].content, st, out);
  return render_leaf(st, out, [&] { return render_table(t, st, out); });
}

bool render_block_kind(const Block& block, RenderState& st, std::string& out) {
  switch (block.index()) {
    case 0: return render_leaf(st, out, [&] { return render_heading(std::get<Heading>(block), {}, st, out); });
    case 1: return render_leaf(st, out, [&] { return render_paragraph(std::get<Paragraph>(block), st, out); });
    case 2: return render_list(std::get<List>(block), st, out);
    case 3: return render_table_block(std::get<Table>(block), st, out);
    case 4: return render_quote(std::get<Quote>(block), st, out);
    case 5: return render_leaf(st, out, [&] { return render_code(std::get<Code>(block), out); });
    case 6: out += "---"; return true;
    case 7: return render_leaf(st, out, [&] { return render_display_math(std::get<DisplayMath>(block), out); });
    default: return false;
  }
}

// The first block of a list item that writes something takes the item's
// label: a paragraph follows it on the marker's line, and the heading the
// item opens with carries it in its text. Any other block goes below the
// label at the item's content column: on the marker's line it would be read
// as paragraph text.
[[gnu::noinline]] bool open_item(const Block& block, RenderState& st, std::string& out) {
  RenderState::ItemOpening item = *st.item_opening;
  st.item_opening.reset();
  const std::size_t p = out.size();
  const auto* heading = std::get_if<Heading>(&block);
  const auto* table = std::get_if<Table>(&block);
  bool written = false;
  if (const auto* para = std::get_if<Paragraph>(&block)) {
    out += item.label;
    written = render_leaf(st, out, [&] { return render_paragraph(*para, st, out); });
  } else if (heading && !item.heading_label.empty()) {
    written = render_leaf(st, out, [&] { return render_heading(*heading, item.heading_label, st, out); });
  } else if (table && unwraps_cell(*table)) {
    // The cell's blocks are written as the item's own.
    item.heading_label = {};
    st.item_opening = item;
    written = render_block_kind(block, st, out);
  } else if (trim_white_space(item.label).empty()) {
    // "- ---" would be read as a rule rather than an item holding one.
    if (std::holds_alternative<ThematicBreak>(block) && item.after_dash) {
      out += "***";
      written = true;
    } else {
      written = render_block_kind(block, st, out);
    }
  } else {
    out += trim_white_space(item.label);
    out += '\n';
    st.lines.append_empty_line(out);
    out += '\n';
    st.lines.append_line(out);
    written = render_block_kind(block, st, out);
    if (written) st.lines.note_empty_line();
  }
  if (!written) {
    out.resize(p);
    // Only the block the item opens with carries the label in a heading.
    item.heading_label = {};
    st.item_opening = item;
  }
  return written;
}

}  // namespace

bool render_block(const Block& block, RenderState& st, std::string& out) {
  if (!st.output_room.fits(out.size())) return false;
  DepthGuard guard(st);
  if (!guard.ok()) return false;
  if (st.item_opening) return open_item(block, st, out);
  return render_block_kind(block, st, out);
}

bool render_blocks_joined(const std::vector<Block>& blocks, RenderState& st, std::string& out) {
  bool any = false;
  for (const Block& b : blocks) {
    const std::size_t p = out.size();
    if (any) {
      out += '\n';
      st.lines.append_empty_line(out);
      out += '\n';
      st.lines.append_line(out);
    }
    if (render_block(b, st, out)) {
      if (any) st.lines.note_empty_line();
      any = true;
    } else {
      out.resize(p);
    }
  }
  return any;
}

void clean_list_label(std::string_view label, std::string& out) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else if (c == 0xC2 && i + 1 < label.size() && static_cast<unsigned char>(label[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(label[i + 1]) <= 0x9F) {
      out += ' ';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
}

bool item_heading_label(const List& list, std::size_t k, std::string& out) {
  out.clear();
  const ListItem& item = list.items[k];
  if (item.blocks.empty() || !std::holds_alternative<Heading>(item.blocks.front())) return false;
  if (item.label) {
    clean_list_label(*item.label, out);
    const std::string_view t = trim_white_space(out);
    const std::size_t off = static_cast<std::size_t>(t.data() - out.data());
    const std::size_t len = t.size();
    out.erase(0, off);
    out.resize(len);
  } else if (list.style != ListStyle::Bullet && list.style != ListStyle::Decimal) {
    append_list_marker_label(out, list.style, kolvex::saturating_add(list.start, k));
  }
  return !out.empty();
}

void escape_list_label(std::string_view label, InlineMode mode, RenderState& st, std::string& out) {
  BufferLease lease(st);
  std::string& clean = lease.get();
  clean_list_label(label, clean);
  EscapeContext e;
  e.at_line_start = mode == InlineMode::Body;
  e.before_markup = true;
  escape_markdown_text(clean, mode, e, out);
}

}  // namespace md

std::optional<std::string> render_block(const Block& block, const RenderContext& ctx) {
  md::RenderState st(ctx);
  std::string out;
  if (!md::render_block(block, st, out)) return std::nullopt;
  return out;
}

std::string render_blocks_joined(const std::vector<Block>& blocks, const RenderContext& ctx) {
  md::RenderState st(ctx);
  std::string out;
  md::render_blocks_joined(blocks, st, out);
  return out;
}

std::string code_fence(std::string_view text, std::size_t min_len) {
  return std::string(std::max(min_len, md::longest_backtick_run(text) + 1), '`');
}

std::string escape_list_label(std::string_view label, InlineMode mode) {
  const RenderContext ctx;
  md::RenderState st(ctx);
  std::string out;
  md::escape_list_label(label, mode, st, out);
  return out;
}

}  // namespace converter
