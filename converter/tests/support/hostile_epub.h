#pragma once
// EPUB books that once cost the reader minutes or gigabytes, built at any
// scale. The comments give the full size and what it used to cost.

#include <cstddef>

#include "support/zip_writer.h"

namespace test_support {

// One linked style sheet of `selectors` rules, one in eight of which
// matches, and a chapter of `elements` paragraphs: every rule was tried on
// every element. Full size (200000, 20000): 15 s (19 KB book).
ZipBytes make_epub_css_selectors(std::size_t selectors, std::size_t elements);

// A paragraph whose class attribute holds `tokens` tokens, under `rules`
// class rules none of which match: past sixteen tokens the attribute was
// scanned again for every rule. Full size (100000, 100000): 103 s (6 KB
// book).
ZipBytes make_epub_long_class_list(std::size_t tokens, std::size_t rules);

// `chapters` chapters, each linking one style sheet of `selectors` rules and
// holding a small "style" element: the rules were combined anew for every
// chapter. Full size (20000, 100000): 26 s.
ZipBytes make_epub_style_chapters(std::size_t chapters, std::size_t selectors);

// `n` spine items, each its own manifest item and entry name, where every
// name's central record points at one stored chapter that takes walking but
// shows little: each name was read and walked anew. Full size 99990: 13 s.
// (With 500 visible paragraphs in the chapter instead: 111 s and 9.8 GB, the
// most of it the output itself.)
ZipBytes make_epub_repeated_spine(std::size_t n);

// `chapters` chapters of `paragraphs` tiny paragraphs each, every chapter
// its own stored copy: output bounded only by a conversion-wide output
// budget. Full size (16, 999990), the most paragraphs a chapter's node
// limit allows: 59 s and 3.3 GB.
ZipBytes make_epub_many_paragraphs(std::size_t chapters, std::size_t paragraphs);

}  // namespace test_support
