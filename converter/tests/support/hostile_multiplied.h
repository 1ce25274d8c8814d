#pragma once
// Small documents whose readers did work that multiplies two counts the file
// controls: links nested around many runs, complex fields begun in a row,
// list instances of one abstract list, one diagram drawn by many frames.
// Each takes its counts as knobs; the comments give the full size that used
// to take minutes or gigabytes, and what it did.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// DOCX: `depth` w:hyperlink elements, each inside the one before and each
// with a target of its own, around `runs` runs. Full size 250 over 500,000
// runs (29 KB): every closing link unwrapped all the runs below it (more
// than 60 s).
Bytes make_docx_nested_hyperlinks(std::size_t depth, std::size_t runs);
// DOCX: the same with w:fldSimple HYPERLINK fields. Full size 250 over
// 500,000 runs: more than 60 s.
Bytes make_docx_nested_simple_fields(std::size_t depth, std::size_t runs);
// DOCX: `n` complex HYPERLINK fields begun and separated one after another,
// then `n` runs, then the `n` ends. Full size 20,000 (19 KB): each end moved
// every run below it (6-10 s, four times as long per doubling).
Bytes make_docx_fields_in_a_row(std::size_t n);
// DOCX: `instances` w:num naming one abstract list whose nine levels have
// level texts of `text_chars` characters, and a paragraph of each of the
// first nine instances. Full size 200,000 instances of 300 characters
// (1.1 MB): every instance copied the texts (30 s, then out of memory at
// 5.9 GB).
Bytes make_docx_list_instances(std::size_t instances, std::size_t text_chars);
// ODT: `depth` text:a elements, each inside the one before, around `spans`
// spans. Full size 240 over 500,000 spans (30 KB): more than 60 s.
Bytes make_odt_nested_links(std::size_t depth, std::size_t spans);
// EPUB: `depth` a elements with targets, each inside the one before, around
// `spans` spans. Full size 200 over 300,000 spans (9 KB): more than 60 s.
Bytes make_epub_nested_links(std::size_t depth, std::size_t spans);
// PPTX: one diagram data part of `points` points drawn by `frames` frames of
// one slide, with `padding` empty elements in the part beside the points.
// Full size 200,000 points by 1,000 frames (1.1 MB): the part was parsed
// again at every frame and its copies were not charged until the slide was
// done (17-30 s, 1.7 GB).
Bytes make_pptx_shared_diagram(std::size_t points, std::size_t frames, std::size_t padding = 0);

}  // namespace test_support
