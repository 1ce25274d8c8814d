#include "html/html_to_blocks.h"
#include "model/inlines.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "builders/header_rows.h"
#include "html/block_plain_text.h"
#include "math/latex_builder.h"
#include "math/mathml.h"
#include "builders/table_builder.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

bool on(std::uint8_t flag) { return flag == flag_on; }

std::optional<std::string_view> attr(const XmlNode& node, std::string_view name) {
  return xml_attr(node.attributes, name);
}

HtmlContext sub_context(const HtmlContext& parent) {
  HtmlContext sub;
  sub.stylesheet = parent.stylesheet;
  sub.resolver = parent.resolver;
  sub.failure = parent.failure;
  sub.budget = parent.budget;
  sub.in_link = parent.in_link;
  return sub;
}

// The walk recurses once or twice per element level, so its frames stay
// small: handlers report failure as false and leave the error in the
// context's failure slot instead of passing Result values up every level.
[[gnu::noinline]] bool fail(const HtmlContext& context, ConvertError error) {
  *context.failure = std::move(error);
  return false;
}

// Out of line, so that the recursive handlers' frames do not grow by them.
[[gnu::noinline]] void flush_inlines(HtmlContext& context) { html_flush_inlines(context); }
[[gnu::noinline]] void push_anchors(HtmlContext& context, const XmlNode& element) {
  html_push_anchors(context, element);
}

char32_t last_char(std::string_view text) {
  // Step back to the start of the last UTF-8 sequence.
  std::size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t pos = start;
  return next_utf8_char(text, pos);
}

enum class ElementKind : std::uint8_t {
  Paragraph, Heading, List, Rule, Code, Math, Table, Quote, Container, Skipped, Link, Break, Picture, Inline
};

// Emphasis an element name turns on, as bits.
constexpr std::uint8_t sets_bold = 1, sets_italic = 2, sets_strike = 4, sets_code = 8;

// What an element name stands for in the walk, and the emphasis it sets.
struct NameInfo {
  ElementKind kind;
  std::uint8_t sets;
};

// Equality with a literal, compared in line: names are short and checked
// for every element.
template <std::size_t N>
bool is(std::string_view n, const char (&literal)[N]) {
  if (n.size() != N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (n[i] != literal[i]) return false;
  return true;
}

NameInfo name_info(std::string_view n) {
  using K = ElementKind;
  switch (n.size()) {
    case 1:
      switch (n[0]) {
        case 'p': return {K::Paragraph, 0};
        case 'a': return {K::Link, 0};
        case 'b': return {K::Inline, sets_bold};
        case 'i': return {K::Inline, sets_italic};
        case 's': return {K::Inline, sets_strike};
        default: break;
      }
      break;
    case 2:
      if (n[0] == 'h' && n[1] >= '1' && n[1] <= '6') return {K::Heading, 0};
      if (is(n, "ul") || is(n, "ol")) return {K::List, 0};
      if (is(n, "hr")) return {K::Rule, 0};
      if (is(n, "br")) return {K::Break, 0};
      if (is(n, "li") || is(n, "dl") || is(n, "dt") || is(n, "dd")) return {K::Container, 0};
      if (is(n, "em")) return {K::Inline, sets_italic};
      if (is(n, "tt")) return {K::Inline, sets_code};
      break;
    case 3:
      if (is(n, "pre")) return {K::Code, 0};
      if (is(n, "div") || is(n, "nav")) return {K::Container, 0};
      if (is(n, "img")) return {K::Picture, 0};
      if (is(n, "del")) return {K::Inline, sets_strike};
      if (is(n, "var") || is(n, "dfn")) return {K::Inline, sets_italic};
      if (is(n, "kbd")) return {K::Inline, sets_code};
      break;
    case 4:
      if (is(n, "math")) return {K::Math, 0};
      if (is(n, "main") || is(n, "body")) return {K::Container, 0};
      if (is(n, "head")) return {K::Skipped, 0};
      if (is(n, "cite")) return {K::Inline, sets_italic};
      if (is(n, "code") || is(n, "samp")) return {K::Inline, sets_code};
      break;
    case 5:
      if (is(n, "table")) return {K::Table, 0};
      if (is(n, "aside")) return {K::Container, 0};
      if (is(n, "style")) return {K::Skipped, 0};
      if (is(n, "image")) return {K::Picture, 0};
      break;
    case 6:
      if (is(n, "header") || is(n, "footer") || is(n, "figure") || is(n, "center")) return {K::Container, 0};
      if (is(n, "strong")) return {K::Inline, sets_bold};
      if (is(n, "strike")) return {K::Inline, sets_strike};
      if (is(n, "script")) return {K::Skipped, 0};
      break;
    case 7:
      if (is(n, "section") || is(n, "article") || is(n, "details") || is(n, "summary")) return {K::Container, 0};
      break;
    case 8:
      if (is(n, "template") || is(n, "noscript")) return {K::Skipped, 0};
      break;
    case 10:
      if (is(n, "blockquote")) return {K::Quote, 0};
      if (is(n, "figcaption")) return {K::Container, 0};
      break;
    default:
      break;
  }
  return {K::Inline, 0};
}

// Elements whose presence makes a container end the paragraph around it.
bool is_block_level(std::string_view name) {
  switch (name_info(name).kind) {
    case ElementKind::Container:
    case ElementKind::Paragraph:
    case ElementKind::List:
    case ElementKind::Rule:
    case ElementKind::Heading:
    case ElementKind::Code:
    case ElementKind::Table:
    case ElementKind::Quote:
      return true;
    default:
      return false;
  }
}

// Some inline is visible or is a bookmark.
bool worth_a_paragraph(const std::vector<Inline>& inlines) {
  for (const Inline& in : inlines)
    if (!inlines_blank(in) || std::holds_alternative<Bookmark>(in)) return true;
  return false;
}

// An optional sign, then ASCII digits; overflow is invalid.
std::optional<std::int64_t> parse_i64(std::optional<std::string_view> value) {
  if (!value || value->empty()) return std::nullopt;
  std::string_view v = *value;
  bool negative = false;
  if (v.front() == '+' || v.front() == '-') {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  if (v.empty()) return std::nullopt;
  std::uint64_t n = 0;
  const std::uint64_t cap = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (n > (cap - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  if (negative) return n == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(n);
  return static_cast<std::int64_t>(n);
}

std::optional<std::uint32_t> parse_u32(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  return parse_plain_u32(*value);
}

std::int64_t step(std::int64_t n, bool reversed) {
  if (reversed) return n == std::numeric_limits<std::int64_t>::min() ? n : n - 1;
  return n == std::numeric_limits<std::int64_t>::max() ? n : n + 1;
}

// Paragraphs make up most of a book's document: their inline lists are
// kept at their exact size rather than with the slack left by growing.
Paragraph paragraph_of(std::vector<Inline>&& content) {
  content.shrink_to_fit();
  return Paragraph{std::move(content)};
}

// Everything the walk makes is charged as it is made; once the budget is
// spent it is left out and the walk ends at the next child.
void push_inline(HtmlContext& context, Inline&& in) {
  if (context.budget && !context.budget->add(inline_output_bytes(in), "text")) return;
  context.inlines.push_back(std::move(in));
}

void push_block(HtmlContext& context, Block&& block) {
  if (context.budget) {
    std::uint64_t own = output_item_bytes;
    if (const auto* code = std::get_if<Code>(&block)) {
      own += code->text.size();
    } else if (const auto* math = std::get_if<DisplayMath>(&block)) {
      own += math->latex.size();
    }
    if (!context.budget->add(own, "blocks")) return;
  }
  context.blocks.push_back(std::move(block));
}

bool charge_items(const HtmlContext& context, std::size_t items, std::string_view producing) {
  return !context.budget || context.budget->add(items * output_item_bytes, producing);
}

// Ends the walk, as any failure does: false.
[[gnu::noinline]] bool out_of_budget(const HtmlContext& context) {
  auto status = context.budget->status();
  return fail(context, std::move(status).error());
}

// Where the run of plain ASCII text that starts at pos ends: printable
// characters (0x21 to 0x7E) and single spaces between them, which white-space
// collapsing leaves as they are. Starts on a printable character.
std::size_t plain_ascii_end(std::string_view s, std::size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  auto printable = [p](std::size_t i) { return p[i] - 0x21u < 0x5Eu; };
  while (pos < n && printable(pos)) {
    do ++pos;
    while (pos < n && printable(pos));
    if (pos < n && p[pos] == 0x20) ++pos;
  }
  return pos;
}

// clean_text followed by collapse_whitespace in one pass; with
// drop_leading, a leading white-space run gives nothing.
std::string clean_collapsed(std::string_view raw, bool drop_leading) {
  std::size_t pos = 0;
  if (drop_leading) {
    // Mostly the line breaks and indentation between elements: nothing.
    while (pos < raw.size() && (raw[pos] == ' ' || raw[pos] == '\n' || raw[pos] == '\t' || raw[pos] == '\r')) ++pos;
    if (pos == raw.size()) return std::string();
  }
  std::string out;
  out.reserve(raw.size() - pos);
  bool in_run = drop_leading;
  while (pos < raw.size()) {
    // Plain ASCII text, most of any text, goes over a run at a time.
    const std::size_t end = plain_ascii_end(raw, pos);
    if (end > pos) {
      out.append(raw.data() + pos, end - pos);
      in_run = raw[end - 1] == ' ';
      pos = end;
      continue;
    }
    const auto byte = static_cast<unsigned char>(raw[pos]);
    char32_t c;
    std::size_t start = pos;
    if (byte < 0x80) {
      c = byte;
      ++pos;
      if (c == 0x0D && pos < raw.size() && raw[pos] == '\n') ++pos;
    } else {
      c = next_utf8_char(raw, pos);
    }
    if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0xA0 || c == 0x20) {
      if (!in_run) out += ' ';
      in_run = true;
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x200B || c == 0xFEFF) {
      // dropped without ending a white-space run
    } else if (byte >= 0x80 && is_white_space(c)) {
      if (!in_run) out += ' ';
      in_run = true;
    } else {
      in_run = false;
      if (c == 0xFFFD && pos - start == 1) {
        out.append(replacement_character);
      } else {
        out.append(raw.substr(start, pos - start));
      }
    }
  }
  return out;
}

[[gnu::noinline]] void append_text(HtmlContext& context, std::string_view raw, TextFlags flags) {
  std::string t = clean_collapsed(raw, html_run_ends_in_space(context.inlines, context.at_block_start));
  if (t.empty()) return;
  push_inline(context, Text{std::move(t), on(flags.bold), on(flags.italic), on(flags.strike), on(flags.code)});
}

// Something inside shows, links looked through: a link nested in a link
// gives way to its content in the end.
bool content_shows(const std::vector<Inline>& inlines) {
  std::vector<std::pair<const std::vector<Inline>*, std::size_t>> outer;  // met links only
  const std::vector<Inline>* run = &inlines;
  std::size_t i = 0;
  for (;;) {
    if (i == run->size()) {
      if (outer.empty()) return false;
      std::tie(run, i) = outer.back();
      outer.pop_back();
      continue;
    }
    const Inline& in = (*run)[i++];
    if (const auto* l = std::get_if<Link>(&in)) {
      outer.emplace_back(run, i);
      run = &l->content;
      i = 0;
    } else if (!inlines_blank(in)) {
      return true;
    }
  }
}

// What a sub-context walk of mixed content left: blocks, or, when no
// block boundary was met, only the pending run.
struct MixedContent {
  std::vector<Block> blocks;
  std::vector<Inline> run;
};

bool walk_children(HtmlContext& context, const XmlNode& parent, TextFlags flags);

[[gnu::noinline]] void finish_mixed_content(HtmlContext& sub, MixedContent& out) {
  if (sub.blocks.empty()) {
    // The run is the one paragraph, or nothing.
    if (worth_a_paragraph(sub.inlines)) out.run = std::move(sub.inlines);
    return;
  }
  out.blocks = html_finish_context(std::move(sub));
}

[[gnu::noinline]] bool walk_mixed_content(const HtmlContext& context, const XmlNode& element, TextFlags flags,
                                          bool at_block_start, MixedContent& out) {
  HtmlContext sub = sub_context(context);
  sub.at_block_start = at_block_start;
  if (!walk_children(sub, element, flags)) return false;
  finish_mixed_content(sub, out);
  return true;
}

[[gnu::noinline]] std::vector<Inline> flatten_mixed_content(MixedContent&& mixed) {
  if (mixed.blocks.empty()) return std::move(mixed.run);
  std::vector<Block>& blocks = mixed.blocks;
  if (blocks.size() == 1 && std::holds_alternative<Paragraph>(blocks.front()))
    return std::move(std::get<Paragraph>(blocks.front()).content);
  std::vector<Inline> out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) out.push_back(LineBreak{});
    Block& b = blocks[i];
    if (auto* p = std::get_if<Paragraph>(&b)) {
      for (Inline& in : p->content) out.push_back(std::move(in));
    } else if (auto* h = std::get_if<Heading>(&b)) {
      for (Inline& in : h->content) out.push_back(std::move(in));
    } else if (auto* m = std::get_if<DisplayMath>(&b)) {
      // A formula stays a formula: as plain text its LaTeX would be escaped.
      out.push_back(Math{std::move(m->latex)});
    } else {
      out.push_back(Text{collapse_whitespace(blocks_plain_text(b)), false, false, false, false});
    }
  }
  return out;
}

[[gnu::noinline]] bool mixed_inlines(const HtmlContext& context, const XmlNode& element, TextFlags flags,
                                     bool at_block_start, std::vector<Inline>& out) {
  MixedContent mixed;
  if (!walk_mixed_content(context, element, flags, at_block_start, mixed)) return false;
  out = flatten_mixed_content(std::move(mixed));
  return true;
}

[[gnu::noinline]] void finish_child_blocks(HtmlContext& sub, std::vector<Block>& out) {
  out = html_finish_context(std::move(sub));
}

[[gnu::noinline]] bool child_blocks(const HtmlContext& context, const XmlNode& element, TextFlags flags,
                                    std::vector<Block>& out) {
  HtmlContext sub = sub_context(context);
  if (!walk_children(sub, element, flags)) return false;
  finish_child_blocks(sub, out);
  return true;
}

[[gnu::noinline]] void finish_paragraph(HtmlContext& context, std::vector<Inline>&& anchors, MixedContent&& mixed) {
  // A paragraph holding nothing but a display formula is that formula, as
  // writers of books put display math inside paragraphs.
  if (anchors.empty() && mixed.blocks.size() == 1 && std::holds_alternative<DisplayMath>(mixed.blocks.front())) {
    context.blocks.push_back(std::move(mixed.blocks.front()));
    return;
  }
  std::vector<Inline> content = flatten_mixed_content(std::move(mixed));
  content.insert(content.begin(), std::make_move_iterator(anchors.begin()), std::make_move_iterator(anchors.end()));
  if (worth_a_paragraph(content)) push_block(context, paragraph_of(std::move(content)));
}

[[gnu::noinline]] std::vector<Inline> paragraph_anchors(HtmlContext& context, const XmlNode& element) {
  flush_inlines(context);
  html_push_anchors(context, element);
  std::vector<Inline> anchors = std::move(context.inlines);
  context.inlines.clear();
  return anchors;
}

[[gnu::noinline]] bool paragraph(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  std::vector<Inline> anchors = paragraph_anchors(context, element);
  MixedContent mixed;
  if (!walk_mixed_content(context, element, flags, true, mixed)) return false;
  finish_paragraph(context, std::move(anchors), std::move(mixed));
  return true;
}

[[gnu::noinline]] void finish_heading(HtmlContext& context, const XmlNode& element, TextFlags flags,
                                      MixedContent&& mixed) {
  std::vector<Inline> content = flatten_mixed_content(std::move(mixed));
  const auto level = static_cast<std::uint8_t>(element.name[1] - '0');
  TextFlags mask{static_cast<std::uint8_t>(on(flags.bold)), static_cast<std::uint8_t>(on(flags.italic)),
                 static_cast<std::uint8_t>(on(flags.strike)), flag_off};
  clear_emphasis(content, mask);
  std::optional<std::string> anchor;
  if (auto id = attr(element, "id")) anchor = context.resolver->anchor_name(*id);
  if (!inlines_blank(content)) {
    push_block(context, Heading{std::move(content), std::move(anchor), level});
    return;
  }
  // Nothing to show: the anchors survive on their own.
  std::vector<Inline> marks;
  if (anchor) marks.push_back(Bookmark{std::move(*anchor)});
  for (Inline& in : content)
    if (std::holds_alternative<Bookmark>(in)) marks.push_back(std::move(in));
  if (!marks.empty()) push_block(context, Paragraph{std::move(marks)});
}

[[gnu::noinline]] bool heading(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  flush_inlines(context);
  MixedContent mixed;
  if (!walk_mixed_content(context, element, flags, true, mixed)) return false;
  finish_heading(context, element, flags, std::move(mixed));
  return true;
}

ListStyle ol_style(std::optional<std::string_view> type) {
  if (type && type->size() == 1) {
    switch ((*type)[0]) {
      case 'a': return ListStyle::LowerAlpha;
      case 'A': return ListStyle::UpperAlpha;
      case 'i': return ListStyle::LowerRoman;
      case 'I': return ListStyle::UpperRoman;
      default: break;
    }
  }
  return ListStyle::Decimal;
}

[[gnu::noinline]] void finish_list(HtmlContext& context, const XmlNode& element,
                                   const std::vector<const XmlNode*>& items, std::vector<ListItem>&& built) {
  if (element.name == "ul") {
    push_block(context, List{std::move(built), 1, ListStyle::Bullet});
    return;
  }
  const ListStyle style = ol_style(attr(element, "type"));
  const bool reversed = attr(element, "reversed").has_value();
  std::int64_t counter = parse_i64(attr(element, "start"))
                             .value_or(reversed ? static_cast<std::int64_t>(items.size()) : std::int64_t{1});
  std::vector<std::int64_t> numbers;
  numbers.reserve(items.size());
  bool all_positive = true;
  for (const XmlNode* li : items) {
    const std::int64_t number = parse_i64(attr(*li, "value")).value_or(counter);
    numbers.push_back(number);
    if (number < 1) all_positive = false;
    counter = step(number, reversed);
  }
  if (!all_positive) {
    // Numbers a list cannot start from are written out as labels.
    for (std::size_t i = 0; i < built.size(); ++i) built[i].label = std::to_string(numbers[i]) + ".";
    push_block(context, List{std::move(built), 1, style});
    return;
  }
  // Runs of consecutive numbers, one list each.
  std::size_t run_start = 0;
  for (std::size_t i = 1; i <= built.size(); ++i) {
    const bool breaks = i == built.size() || numbers[i - 1] == std::numeric_limits<std::int64_t>::max() ||
                        numbers[i] != numbers[i - 1] + 1;
    if (!breaks) continue;
    List l{{}, static_cast<std::uint64_t>(numbers[run_start]), style};
    for (std::size_t k = run_start; k < i; ++k) l.items.push_back(std::move(built[k]));
    push_block(context, std::move(l));
    run_start = i;
  }
}

[[gnu::noinline]] bool list(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  flush_inlines(context);
  std::vector<const XmlNode*> items;
  for (const XmlNode& child : element.children)
    if (child.is_element() && child.name == "li") items.push_back(&child);
  if (items.empty()) return true;
  if (!charge_items(context, items.size(), "list items")) return out_of_budget(context);
  std::vector<ListItem> built(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!child_blocks(context, *items[i], flags, built[i].blocks)) return false;
  finish_list(context, element, items, std::move(built));
  return true;
}

[[gnu::noinline]] void code_block(HtmlContext& context, const XmlNode& element) {
  flush_inlines(context);
  std::string text = xml_text_content(element.children);
  if (trim_white_space(text).empty()) return;
  push_block(context, Code{std::move(text), std::nullopt});
}

[[gnu::noinline]] void math(HtmlContext& context, const XmlNode& element) {
  LatexBuilder builder;
  for (const XmlNode& child : element.children)
    if (child.is_element()) mathml_to_latex(child, builder);
  std::string latex = normalize_latex(builder.latex);
  if (latex.empty()) return;
  if (attr(element, "display") == std::optional<std::string_view>("block")) {
    flush_inlines(context);
    push_block(context, DisplayMath{std::move(latex)});
  } else {
    push_inline(context, Math{std::move(latex)});
  }
}

struct RowEntry {
  const XmlNode* row;
  bool in_head;
  std::size_t group;
};

// The rows of a table, direct and in sections, with their groups; and the
// index of each group's last row.
struct TableRows {
  std::vector<RowEntry> entries;
  std::vector<std::size_t> last_of_group;
};

[[gnu::noinline]] TableRows table_rows(const XmlNode& element) {
  TableRows rows;
  std::size_t group = 0;
  bool in_direct_rows = false;
  for (const XmlNode& child : element.children) {
    if (!child.is_element()) continue;
    if (child.name == "tr") {
      rows.entries.push_back({&child, false, group});
      in_direct_rows = true;
    } else if (child.name == "thead" || child.name == "tbody" || child.name == "tfoot") {
      if (in_direct_rows) ++group;
      for (const XmlNode& row : child.children)
        if (row.is_element() && row.name == "tr") rows.entries.push_back({&row, child.name == "thead", group});
      ++group;
      in_direct_rows = false;
    }
  }
  rows.last_of_group.assign(group + 1, 0);
  for (std::size_t i = 0; i < rows.entries.size(); ++i) rows.last_of_group[rows.entries[i].group] = i;
  return rows;
}

struct CellSpans {
  std::uint32_t cols;
  std::uint32_t rows;
};

[[gnu::noinline]] CellSpans cell_spans(const XmlNode& cell, const TableRows& rows, std::size_t i) {
  std::uint32_t col_span = parse_u32(attr(cell, "colspan")).value_or(1);
  if (col_span == 0) col_span = 1;
  if (col_span > 1000) col_span = 1000;
  std::uint32_t row_span = parse_u32(attr(cell, "rowspan")).value_or(1);
  if (row_span == 0) {
    // To the end of the row group.
    const std::size_t rest = rows.last_of_group[rows.entries[i].group] - i + 1;
    row_span = static_cast<std::uint32_t>(rest > 65534 ? 65534 : rest);
  }
  if (row_span > 65534) row_span = 65534;
  return {col_span, row_span};
}

[[gnu::noinline]] void finish_caption(HtmlContext& context, MixedContent&& mixed) {
  std::vector<Inline> content = flatten_mixed_content(std::move(mixed));
  if (worth_a_paragraph(content)) push_block(context, paragraph_of(std::move(content)));
}

[[gnu::noinline]] bool table_caption(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  for (const XmlNode& child : element.children) {
    if (!child.is_element() || child.name != "caption") continue;
    MixedContent mixed;
    if (!walk_mixed_content(context, child, flags, true, mixed)) return false;
    finish_caption(context, std::move(mixed));
    break;
  }
  return true;
}

[[gnu::noinline]] void finish_table_block(HtmlContext& context, TableBuilder&& builder, std::size_t header) {
  Table t = finish_table(std::move(builder));
  if (t.rows.empty()) return;
  t.header_rows = infer_header_rows(t.rows, header);
  push_block(context, std::move(t));
}

[[gnu::noinline]] bool place_cell(const HtmlContext& context, TableBuilder& builder, std::vector<Block>&& content,
                                  CellSpans spans) {
  if (!charge_items(context, 1, "table cells")) return out_of_budget(context);
  auto placed = place_table_cell(builder, std::move(content), spans.cols, spans.rows);
  if (!placed) return fail(context, std::move(placed).error());
  return true;
}

[[gnu::noinline]] bool table(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  flush_inlines(context);
  if (!table_caption(context, element, flags)) return false;
  const TableRows rows = table_rows(element);
  if (rows.entries.empty()) return true;
  TableBuilder builder;
  std::size_t header = 0;
  for (std::size_t i = 0; i < rows.entries.size(); ++i) {
    start_table_row(builder);
    bool any_cell = false;
    bool all_th = true;
    for (const XmlNode& cell : rows.entries[i].row->children) {
      if (!cell.is_element() || (cell.name != "td" && cell.name != "th")) continue;
      any_cell = true;
      if (cell.name != "th") all_th = false;
      const CellSpans spans = cell_spans(cell, rows, i);
      std::vector<Block> content;
      if (!child_blocks(context, cell, flags, content)) return false;
      if (!place_cell(context, builder, std::move(content), spans)) return false;
    }
    // Header rows: an unbroken run from the top of head rows or all-th rows.
    if (header == i && (rows.entries[i].in_head || (any_cell && all_th))) header = i + 1;
  }
  finish_table_block(context, std::move(builder), header);
  return true;
}

[[gnu::noinline]] void finish_quote(HtmlContext& context, std::vector<Block>&& blocks) {
  if (!blocks.empty()) push_block(context, Quote{std::move(blocks)});
}

[[gnu::noinline]] bool quote(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  flush_inlines(context);
  std::vector<Block> blocks;
  if (!child_blocks(context, element, flags, blocks)) return false;
  finish_quote(context, std::move(blocks));
  return true;
}

[[gnu::noinline]] bool has_block_child(const XmlNode& element) {
  for (const XmlNode& child : element.children)
    if (child.is_element() && is_block_level(child.name)) return true;
  return false;
}

[[gnu::noinline]] bool container(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  push_anchors(context, element);
  if (!has_block_child(element)) return walk_children(context, element, flags);
  flush_inlines(context);
  if (!walk_children(context, element, flags)) return false;
  flush_inlines(context);
  return true;
}

[[gnu::noinline]] void finish_link(HtmlContext& context, std::optional<LinkTarget>&& target, MixedContent&& mixed,
                                   bool outermost) {
  std::vector<Inline> content = flatten_mixed_content(std::move(mixed));
  if (target) {
    if (outermost) unwrap_links(content);
    push_inline(context, Link{std::move(*target), std::move(content)});
  } else if (context.inlines.empty()) {
    context.inlines = std::move(content);
  } else {
    // Charged as they were read.
    for (Inline& in : content) context.inlines.push_back(std::move(in));
  }
}

[[gnu::noinline]] std::optional<LinkTarget> link_target(HtmlContext& context, const XmlNode& element) {
  if (auto href = attr(element, "href")) return context.resolver->resolve_link(*href);
  return std::nullopt;
}

[[gnu::noinline]] bool link(HtmlContext& context, const XmlNode& element, TextFlags flags) {
  std::optional<LinkTarget> target = link_target(context, element);
  const bool outermost = target && !context.in_link;
  MixedContent mixed;
  if (outermost) context.in_link = true;
  const bool walked = walk_mixed_content(context, element, flags,
                                         html_run_ends_in_space(context.inlines, context.at_block_start), mixed);
  if (outermost) context.in_link = false;
  if (!walked) return false;
  finish_link(context, std::move(target), std::move(mixed), outermost);
  return true;
}

[[gnu::noinline]] bool picture(HtmlContext& context, const XmlNode& element) {
  std::string alt = clean_text(attr(element, "alt").value_or(""));
  auto src = attr(element, "src");
  if (!src) src = attr(element, "href");
  auto source = context.resolver->resolve_image(src.value_or(""));
  if (!source) return fail(context, std::move(source).error());
  if (!*source && trim_white_space(alt).empty()) return true;
  push_inline(context, Image{std::move(alt), std::move(*source)});
  return true;
}

[[gnu::noinline]] void rule(HtmlContext& context) {
  flush_inlines(context);
  push_block(context, ThematicBreak{});
}

[[gnu::noinline]] void line_break(HtmlContext& context) { push_inline(context, LineBreak{}); }

// The cascade's verdict on one element and what the element is.
struct ElementStyle {
  bool hidden;
  ElementKind kind;
  TextFlags flags;
};

[[gnu::noinline]] ElementStyle element_style(const HtmlContext& context, const XmlNode& node, TextFlags flags) {
  const CssProps props = context.stylesheet->cascade(node.name, attr(node, "class"), attr(node, "style"));
  if (props.hidden == flag_on) return {true, ElementKind::Skipped, flags};
  const NameInfo info = name_info(node.name);
  if (info.sets & sets_bold) flags.bold = flag_on;
  if (info.sets & sets_italic) flags.italic = flag_on;
  if (info.sets & sets_strike) flags.strike = flag_on;
  if (info.sets & sets_code) flags.code = flag_on;
  // The cascade overrides what the name set; it never sets code.
  if (props.bold != flag_unset) flags.bold = props.bold;
  if (props.italic != flag_unset) flags.italic = props.italic;
  if (props.strike != flag_unset) flags.strike = props.strike;
  return {false, info.kind, flags};
}

[[gnu::noinline]] bool walk_element(HtmlContext& context, const XmlNode& node, TextFlags inherited) {
  const ElementStyle style = element_style(context, node, inherited);
  if (style.hidden) return true;
  switch (style.kind) {
    case ElementKind::Paragraph: return paragraph(context, node, style.flags);
    case ElementKind::Heading: return heading(context, node, style.flags);
    case ElementKind::List: return list(context, node, style.flags);
    case ElementKind::Rule: rule(context); return true;
    case ElementKind::Code: code_block(context, node); return true;
    case ElementKind::Math: math(context, node); return true;
    case ElementKind::Table: return table(context, node, style.flags);
    case ElementKind::Quote: return quote(context, node, style.flags);
    case ElementKind::Container: return container(context, node, style.flags);
    case ElementKind::Skipped: return true;
    default: break;
  }
  push_anchors(context, node);
  switch (style.kind) {
    case ElementKind::Link: return link(context, node, style.flags);
    case ElementKind::Break: line_break(context); return true;
    case ElementKind::Picture: return picture(context, node);
    default: return walk_children(context, node, style.flags);
  }
}

[[gnu::noinline]] bool walk_children(HtmlContext& context, const XmlNode& parent, TextFlags flags) {
  for (const XmlNode& child : parent.children) {
    if (child.is_text()) {
      append_text(context, child.text(), flags);
    } else if (!walk_element(context, child, flags)) {
      return false;
    }
    if (context.budget && context.budget->exhausted()) return out_of_budget(context);
  }
  return true;
}

}  // namespace

Result<void> html_to_blocks(HtmlContext& context, const XmlNode& parent, TextFlags flags) {
  std::optional<ConvertError> failure;
  const bool own_slot = context.failure == nullptr;
  if (own_slot) context.failure = &failure;
  const bool ok = walk_children(context, parent, flags);
  if (own_slot) context.failure = nullptr;
  if (ok) return {};
  if (own_slot) return unexpected(std::move(*failure));
  return unexpected(**context.failure);
}

Result<std::vector<Inline>> html_mixed_content(const HtmlContext& context, const XmlNode& element, TextFlags flags,
                                               bool at_block_start) {
  HtmlContext sub = sub_context(context);
  std::optional<ConvertError> failure;
  sub.failure = &failure;
  std::vector<Inline> out;
  if (!mixed_inlines(sub, element, flags, at_block_start, out)) return unexpected(std::move(*failure));
  return out;
}

Result<std::vector<Block>> html_child_blocks(const HtmlContext& context, const XmlNode& element, TextFlags flags) {
  HtmlContext sub = sub_context(context);
  std::optional<ConvertError> failure;
  sub.failure = &failure;
  std::vector<Block> out;
  if (!child_blocks(sub, element, flags, out)) return unexpected(std::move(*failure));
  return out;
}

void html_flush_inlines(HtmlContext& context) {
  if (!context.inlines.empty()) {
    std::vector<Inline> run = std::move(context.inlines);
    context.inlines.clear();
    if (worth_a_paragraph(run)) push_block(context, paragraph_of(std::move(run)));
  }
  context.at_block_start = true;
}

std::vector<Block> html_finish_context(HtmlContext&& context) {
  html_flush_inlines(context);
  return std::move(context.blocks);
}

void html_push_anchors(HtmlContext& context, const XmlNode& element) {
  if (auto id = attr(element, "id"); id && !id->empty()) push_inline(context, Bookmark{context.resolver->anchor_name(*id)});
  if (element.name == "a")
    if (auto name = attr(element, "name"); name && !name->empty())
      push_inline(context, Bookmark{context.resolver->anchor_name(*name)});
}

bool html_run_ends_in_space(const std::vector<Inline>& inlines, bool at_block_start) {
  // A loop rather than recursion: links nest as deep as the markup does.
  const std::vector<Inline>* run = &inlines;
  std::size_t i = run->size();
  while (i > 0) {
    const Inline& in = (*run)[--i];
    if (const auto* t = std::get_if<Text>(&in)) {
      if (t->text.empty()) continue;
      return kolvex::is_white_space(last_char(t->text));
    }
    if (const auto* l = std::get_if<Link>(&in)) {
      if (!content_shows(l->content)) continue;
      // Something visible inside: the answer lies in the link's content.
      run = &l->content;
      i = run->size();
      continue;
    }
    if (std::holds_alternative<Bookmark>(in)) continue;
    return std::holds_alternative<LineBreak>(in);
  }
  return at_block_start;
}

bool html_is_transparent(std::string_view name) { return name_info(name).kind == ElementKind::Container; }

}  // namespace converter
