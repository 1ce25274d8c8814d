#pragma once
// Whole documents whose cost lies in what their pages share: a long chain of
// page-tree parents, one resources dictionary or stream under every page,
// font programs that fail to decode or whose cmaps cover all of Unicode,
// and very many pages. Built small by the tests, at full size by the
// benchmarks.

#include <cstddef>
#include <string>

namespace morvath::testing {

// `pages` pages, each showing "Text of leaf N" in /F1, under a chain of `depth`
// /Pages nodes; the top one holds the resources (by reference) that every
// page inherits.
std::string parent_chain_pdf(std::size_t pages, std::size_t depth);

// `pages` pages listed by the tree's root, each showing "Text of leaf N" in
// /F1 of its own resources, whose /Parent is the first of a chain of `depth`
// /Pages nodes whose last names the first as its parent.
std::string parent_loop_pdf(std::size_t pages, std::size_t depth);

// `pages` pages, each showing "Text of leaf N" in /F1, sharing one resources
// dictionary whose XObject dictionary holds `forms` empty forms.
std::string shared_resources_pdf(std::size_t pages, std::size_t forms);

// `pages` pages, each showing "Text of leaf N" in /F1: a TrueType font without
// encoding whose FontFile2 is Flate data inflating to `inflated` zero bytes,
// which is no font program at all.
std::string font_bomb_pdf(std::size_t pages, std::size_t inflated);

// One page showing "A" in each of `fonts` TrueType fonts, each with its own
// tiny program whose cmap has four format 12 subtables, each one group
// mapping every code point to glyphs past 0xFFFF but the first.
std::string wide_cmap_fonts_pdf(std::size_t fonts);

// `pages` pages sharing one content stream that shows a line in /F1, all
// packed into one object stream.
std::string many_pages_pdf(std::size_t pages);

// `pages` pages in one object stream, each drawing its own small content
// stream that shows "Text of leaf N" in /F1.
std::string own_content_pages_pdf(std::size_t pages);

// `pages` pages sharing one content stream that draws one form `draws`
// times; the form shows "x" in /F1.
std::string form_drawn_on_every_page_pdf(std::size_t pages, std::size_t draws);

// `pages` pages sharing one content stream of ten strings and `operators`
// text state operators.
std::string operators_on_every_page_pdf(std::size_t pages, std::size_t operators);

// `pages` pages each drawing a content stream of its own (the same data in
// distinct objects) of ten strings and `operators` text state operators.
std::string operators_on_pages_of_their_own_pdf(std::size_t pages, std::size_t operators);

}  // namespace morvath::testing
