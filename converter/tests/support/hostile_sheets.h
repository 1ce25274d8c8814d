#pragma once
// Hostile workbooks and Word 97 documents: number formats of a million
// placeholders, sheets named or listed many times, and a table row of
// many cells.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// An XLSX or XLSB workbook whose one custom format is `placeholders` '#'
// and a '0', applied to `cells` numbers.
std::vector<std::uint8_t> make_xlsx_long_number_format(std::size_t placeholders, std::size_t cells);
std::vector<std::uint8_t> make_xlsb_long_number_format(std::size_t placeholders, std::size_t cells);
// The same as an Excel 97-2003 workbook (a FORMAT record holds at most
// 65,535 characters).
std::vector<std::uint8_t> make_xls_long_number_format(std::size_t placeholders, std::size_t cells);

// An XLSX workbook whose one custom format is `placeholders` '@', applied to
// `cells` empty texts.
std::vector<std::uint8_t> make_xlsx_long_text_format(std::size_t placeholders, std::size_t cells);

// An XLSX workbook whose format repeats `_ General` `repeats` times, on one cell.
std::vector<std::uint8_t> make_xlsx_many_general_keywords(std::size_t repeats);

// An Excel 97-2003 workbook naming one sheet `names` times; the sheet holds
// a checkbox labelled with 65,534 characters.
std::vector<std::uint8_t> make_xls_sheet_named_many_times(std::size_t names);
// The same with a drawing of 64 CONTINUE records and no checkbox.
std::vector<std::uint8_t> make_xls_drawing_named_many_times(std::size_t names);

// An XLSB workbook listing one sheet of `cells` numbers `listings` times.
std::vector<std::uint8_t> make_xlsb_sheet_listed_many_times(std::size_t listings, std::size_t cells);

// An Excel 97-2003 workbook whose `names` sheet records all name one sheet
// substream of `cells` numbers, ten to a row.
std::vector<std::uint8_t> make_xls_number_sheet_named_many_times(std::size_t names, std::size_t cells);

// A workbook listing one sheet `listings` times whose only cell shows one
// shared string of `chars` characters: Excel 97-2003 (at most 65,535
// characters), XLSB and XLSX.
std::vector<std::uint8_t> make_xls_long_text_sheet_named_many_times(std::size_t names, std::size_t chars);
std::vector<std::uint8_t> make_xlsb_long_text_sheet_listed_many_times(std::size_t listings, std::size_t chars);
std::vector<std::uint8_t> make_xlsx_long_text_sheet_listed_many_times(std::size_t listings, std::size_t chars);

// A workbook listing one sheet `listings` times whose part is `white_space`
// blank bytes that fail their checksum and declare 10 bytes: XLSX and XLSB.
// Full size 100 MiB listed 10,000 times: every listing inflated the part
// again, uncharged (0.35 s a listing).
std::vector<std::uint8_t> make_xlsx_sheet_failing_checksum(std::uint64_t white_space, std::size_t listings);
std::vector<std::uint8_t> make_xlsb_sheet_failing_checksum(std::uint64_t white_space, std::size_t listings);

// A workbook listing one small sheet `listings` times whose relationships
// part is `white_space` blank bytes, honestly sized: XLSX and XLSB. Full
// size 100 MiB listed 10,000 times: the checkbox reader parsed the
// relationships again at every listing, uncharged (0.4 s a listing).
std::vector<std::uint8_t> make_xlsx_white_space_sheet_rels(std::uint64_t white_space, std::size_t listings);
std::vector<std::uint8_t> make_xlsb_white_space_sheet_rels(std::uint64_t white_space, std::size_t listings);

// A workbook listing one small sheet `listings` times whose relationships
// name a legacy drawing of `white_space` blank bytes, honestly sized: XLSX
// and XLSB. Full size 100 MiB listed 10,000 times (160 KB): the checkbox
// reader parsed the drawing again at every listing until the package
// budget ran out (about 4 s).
std::vector<std::uint8_t> make_xlsx_white_space_vml_drawing(std::uint64_t white_space, std::size_t listings);
std::vector<std::uint8_t> make_xlsb_white_space_vml_drawing(std::uint64_t white_space, std::size_t listings);

// A Word 97 document holding one table row of `cells` one-letter cells.
std::vector<std::uint8_t> make_doc_wide_table_row(std::size_t cells);

// A BIFF shared-string table of one string of `chars` 8-bit characters (at
// most 65,535): "x" in its SST record, "y" in the CONTINUE records every
// 8,000 characters, so a test can tell the pieces apart.
std::vector<std::uint8_t> long_sst(std::size_t chars);

}  // namespace test_support
