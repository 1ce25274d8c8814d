#pragma once
// Small documents that once cost far more than their size to read or write:
// long runs of references in XML text, complex fields that never end, and
// deep block quotes or list items around many paragraphs. Each takes a scale
// knob n; the comments give the n that used to take minutes or gigabytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A one-chapter EPUB 3 book around an XHTML body.
Bytes epub_with_body(const std::string& body);

// A DOCX paragraph of one run whose text is n pieces "x&amp;": a text piece
// and a reference each. n = 900000 took over a minute.
Bytes make_xml_references(std::size_t n);

// A DOCX paragraph of n complex fields, each begun inside the one before,
// separated and given one result run, and none ended. n = 100000 did not
// finish in 15 minutes.
Bytes make_docx_unclosed_fields(std::size_t n);

// An EPUB chapter of n paragraphs inside nested_quote_depth nested block
// quotes. n = 20000 took 28 s and 2.5 GB.
inline constexpr std::size_t nested_quote_depth = 250;
Bytes make_nested_quotes(std::size_t n);

// An EPUB chapter of n paragraphs inside nested_list_depth nested bullet
// lists of one item each: every item spans many lines. n = 100000 took
// 10 s and 1.5 GB.
inline constexpr std::size_t nested_list_depth = 120;
Bytes make_nested_list_items(std::size_t n);

}  // namespace test_support
