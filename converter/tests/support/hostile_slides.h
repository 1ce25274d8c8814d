#pragma once
// Presentations and RTF documents whose records or groups overlap or nest
// so that a reader doing more than linear work takes minutes. n is the
// scale knob; each comment gives the full size n that used to take minutes
// or gigabytes, and what it did.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// PPT: one MainMaster of 4,096 text styles, named by n master-list entries,
// and a slide. Full size n = 10,000 (742 KB): every entry copied the styles
// (44 s, 5.1 GB).
Bytes make_ppt_shared_master(std::size_t n);

// PPT without a master list: n text-style atoms in a row, each ending in a
// MainMaster header whose data runs to the end of the row, so that every
// one of the n masters reads all the atoms after it. Full size n = 23,000
// (0.6 MB): more than 60 s and 5 GB for two characters of output.
Bytes make_ppt_overlapping_masters(std::size_t n);

// PPT: n slide containers at different offsets whose data all end in the
// same text of `text_units` UTF-16 units, words of `letter`. Full size
// n = 3,000 with 480,000 units (1.1 MB): every slide read the whole text
// before the output budget was charged (50 s, 2.7 GB).
Bytes make_ppt_overlapping_slides(std::size_t n, std::size_t text_units, char16_t letter = u'w');

// PPTX: one slide listed `listings` times whose notes hold `depth` shapes,
// each inside the one before. Full size 248 shapes listed 2,000 times (7 KB):
// each shape searched its whole subtree at every listing (more than 60 s).
Bytes make_pptx_nested_notes(std::size_t depth, std::size_t listings);

// PPTX: one slide of about `xml_bytes` bytes of shapes without text, listed
// `listings` times, whose records declare `declared` bytes (the true size
// when not given). Full size 1.1 MB declared as 10 bytes, listed 10,000
// times (56 KB): every listing was charged the declared size and parsed the
// slide again (more than 120 s; the true size was refused in 0.15 s).
Bytes make_pptx_slide_declared_small(std::size_t xml_bytes, std::size_t listings,
                                     std::optional<std::uint64_t> declared = std::nullopt);

// PPTX: one slide of `white_space` blank bytes that fails its checksum and
// declares 10 bytes, listed `listings` times. Full size 100 MiB listed
// 10,000 times (129 KB): every listing inflated the slide again, uncharged
// (0.36 s a listing), before the deck was found to have no readable slide.
Bytes make_pptx_slide_failing_checksum(std::uint64_t white_space, std::size_t listings);

// PPTX: one small slide listed `listings` times whose relationships part
// is `white_space` blank bytes, honestly sized. Full size 100 MiB listed
// 10,000 times (155 KB): the relationships were parsed again at every
// listing until the package budget ran out (about 4 s).
Bytes make_pptx_white_space_slide_rels(std::uint64_t white_space, std::size_t listings);

// RTF: \uc2000000000 before a run of `bytes` ordinary characters. Full size
// 1.5 MB: the run was measured again at every fallback byte (about 15
// minutes).
Bytes make_rtf_huge_uc(std::size_t bytes);

// RTF: `depth` HYPERLINK fields, each in the result of the one before, over
// `runs` runs. Full size 120 fields over 1.4 MB: each closing field moved
// every run inside it (27-45 s).
Bytes make_rtf_nested_links(std::size_t depth, std::size_t runs);

// RTF: a formula whose text lies in `depth` nested groups without a math
// word, as `pieces` pieces. Full size 248 groups over 1.4 MB: every closing
// group moved each piece up one level (55 s or more).
Bytes make_rtf_nested_math(std::size_t depth, std::size_t pieces);

}  // namespace test_support
