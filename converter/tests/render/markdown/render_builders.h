/*
 * Builds test documents through short nested calls such as `doc({p("a"), bullets({item("b")})})`,
 * each wrapping one `converter` model constructor. Inline builders return `Inline` and block
 * builders return `Block`. `item` and `cell` return `ListItem` and `TableCell` so that `list` and
 * `table` can take them. Every builder moves its arguments into the value it returns, so the tree
 * is assembled without copies.
 */
#pragma once
// Terse constructors for documents built in tests.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "support/numbered.h"

namespace build {

using namespace converter;
using Inlines = std::vector<Inline>;
using Blocks = std::vector<Block>;

// The positional flags of `Text` after the string are bold, italic, strike and code, in that
// order; each builder below sets exactly one of them.
inline Inline t(std::string s) { return Text{std::move(s)}; }
inline Inline b(std::string s) { return Text{std::move(s), true}; }
inline Inline i(std::string s) { return Text{std::move(s), false, true}; }
inline Inline st(std::string s) { return Text{std::move(s), false, false, true}; }
inline Inline code(std::string s) { return Text{std::move(s), false, false, false, true}; }
// Sets all four flags at once, for cases mixing styles; code defaults to false.
inline Inline styled(std::string s, bool bold, bool italic, bool strike, bool code = false) {
  return Text{std::move(s), bold, italic, strike, code};
}
// Each link builder picks one `LinkTarget` kind, namely url, relative or internal, and the render
// tests show each kind is written differently.
inline Inline url(std::string target, Inlines content) { return Link{LinkTarget::url(std::move(target)), std::move(content)}; }
inline Inline rel(std::string target, Inlines content) {
  return Link{LinkTarget::relative(std::move(target)), std::move(content)};
}
inline Inline internal(std::string name, Inlines content) {
  return Link{LinkTarget::internal(std::move(name)), std::move(content)};
}
// An image with no source passes `std::nullopt`, leaving only the alt text.
inline Inline img(std::string alt) { return Image{std::move(alt), std::nullopt}; }
inline Inline img_url(std::string alt, std::string u) { return Image{std::move(alt), ImageSource::from_url(std::move(u))}; }
inline Inline img_asset(std::string alt, std::size_t index) { return Image{std::move(alt), ImageSource::from_asset(index)}; }
inline Inline bm(std::string name) { return Bookmark{std::move(name)}; }
inline Inline fref(std::string id) { return FootnoteRef{std::move(id)}; }
inline Inline br() { return LineBreak{}; }
inline Inline math(std::string latex) { return Math{std::move(latex)}; }
inline Inline check(bool checked) { return Checkbox{checked}; }

inline Block p(Inlines content) { return Paragraph{std::move(content)}; }
// Wraps the string as one unstyled `Text`, so `p("   ")` is a paragraph that renders blank.
inline Block p(std::string text) { return Paragraph{{t(std::move(text))}}; }
// The level is stored as given, with no clamping here; the anchor is the name that internal links
// refer to.
inline Block h(std::uint8_t level, Inlines content, std::optional<std::string> anchor = std::nullopt) {
  return Heading{std::move(content), std::move(anchor), level};
}
inline Block h(std::uint8_t level, std::string text) { return h(level, Inlines{t(std::move(text))}); }
// With no label the item uses its list's number or bullet; a label replaces that marker.
inline ListItem item(Blocks blocks, std::optional<std::string> label = std::nullopt) {
  return ListItem{std::move(blocks), std::move(label)};
}
inline ListItem item(std::string text) { return item(Blocks{p(std::move(text))}); }
inline Block list(ListStyle style, std::uint64_t start, std::vector<ListItem> items) {
  return List{std::move(items), start, style};
}
// A bullet list always starts at 1; the start only matters for ordered styles.
inline Block bullets(std::vector<ListItem> items) { return list(ListStyle::Bullet, 1, std::move(items)); }
inline TableCell cell(Blocks content) {
  TableCell c;
  c.content = std::move(content);
  return c;
}
inline TableCell cell(std::string text) { return cell(Blocks{p(std::move(text))}); }
inline TableCell covered() { return TableCell::covered_slot(0, 0); }
// `header_rows` counts the leading rows that form the header; `unwrap` is passed straight through
// to `Table`.
inline Block table(std::vector<TableRow> rows, std::size_t header_rows = 0, bool unwrap = false) {
  return Table{std::move(rows), header_rows, unwrap};
}
inline Block quote(Blocks blocks) { return Quote{std::move(blocks)}; }
inline Block code_block(std::string text, std::optional<std::string> lang = std::nullopt) {
  return Code{std::move(text), std::move(lang)};
}
inline Block hr() { return ThematicBreak{}; }
inline Block dmath(std::string latex) { return DisplayMath{std::move(latex)}; }

// Every footnote built here passes false as its third field.
inline Footnote note(std::string id, Blocks blocks) { return Footnote{std::move(id), std::move(blocks), false}; }

using test_support::numbered;

// Footnotes default to none, so most cases give only body blocks.
inline Document doc(Blocks blocks, std::vector<Footnote> notes = {}) {
  Document d;
  d.blocks = std::move(blocks);
  d.footnotes = std::move(notes);
  return d;
}

}  // namespace build
