#pragma once
// Small documents that name one thing many times, for the output budget:
// each would expand into gigabytes if every use copied or re-read what it
// names. n is the scale knob; each comment gives the full size n that used
// to take minutes or gigabytes, and what it did.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// DOCX: one chart part with ~60 KB of formatting around a 3x2 table, drawn
// n times. Full size n = 10,000: the part was read, parsed and tabled at
// every drawing (5.5 s for 930 KB of Markdown).
Bytes make_chart_many_refs(std::size_t n);

// DOCX: one chart whose category and value caches declare n points and
// hold none. Full size n = 1,999,999: a 2-million-row table of empty cells
// (8 s, 1.5 GB).
Bytes make_chart_huge_ptcount(std::size_t n);

// DOCX: one chart whose caches declare n points and hold only the last.
// Full size n = 1,999,999: a 2-million-row table of empty cells (8 s,
// 1.5 GB); it is as large as declared, but not for an input this small.
Bytes make_chart_sparse_point(std::size_t n);

// DOCX: a numbering level whose w:lvlText is 30,000 characters, on n
// numbered paragraphs. Full size n = 20,000: 600 MB of list labels (14 s,
// 1.5 GB).
Bytes make_docx_long_lvltext(std::size_t n);

// DOCX: one 100 KB relationship target used by n hyperlinks. Full size
// n = 20,000: 2 GB of Markdown (25 s, 4.2 GB).
Bytes make_docx_shared_long_link(std::size_t n);

// DOCX: a table of n rows, each with w:gridBefore 1000 and one cell. Full
// size n = 4,001: the fillers were counted as span expansion and the table
// ended in ResourceLimit max_expansion.
Bytes make_docx_grid_fillers(std::size_t n);

// ODT: a list style with a 100 KB style:num-prefix, on n list items. Full
// size n = 20,000: out of memory after a minute.
Bytes make_odf_long_num_prefix(std::size_t n);

// ODT: an outline style with a 100 KB style:num-prefix, on n headings.
// Full size n = 20,000: 2 GB of Markdown (48 s, 5.9 GB).
Bytes make_odf_long_outline_prefix(std::size_t n);

// ODT: one formula object whose LaTeX is 100 KB, shown by n frames. Full
// size n = 5,000: 500 MB of Markdown (24 s, 1.2 GB).
Bytes make_odf_formula_many_frames(std::size_t n);

// ODT: one form checkbox with a 100 KB label, shown by n table cells.
// Full size n = 20,000: out of memory after 95 s.
Bytes make_odf_shared_control_label(std::size_t n);

// ODT: n tables, each one row whose cell holds 1 KB of text and is repeated
// 1,000 times: every table stays far inside its own repeat budgets. Full
// size n = 60,000: 60 GB of cell text, out of memory.
Bytes make_odf_many_repeated_tables(std::size_t n);

}  // namespace test_support
