#pragma once
// Whether a table's first row reads as a header, decided from the kinds of
// values its columns hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace converter {

enum class CellClass : std::uint8_t { Number = 0, Boolean = 1, Date = 2, Text = 3, Empty = 255 };

// infer_header_rows reads no row past the first this many: the candidate
// header and the sample below it.
inline constexpr std::size_t header_inference_rows = 51;

// 1 or 0 without a declared count; a declared count wins, capped at the rows.
std::size_t infer_header_rows(const std::vector<TableRow>& rows, std::size_t declared);

CellClass classify_cell_text(std::string_view text);

// One text per slot: covered slots and cells holding more than paragraphs
// give "", paragraphs are joined by line feeds.
std::vector<std::string> cell_texts(const TableRow& row);

// True when one of the first n texts has 65 or more characters.
bool any_long_text(const std::vector<std::string>& texts, std::size_t n);

// Splits at the first of `separators` that occurs in `text`; the number of
// fields when each is 1 to 4 ASCII digits, else 0.
std::size_t numeric_field_count(std::string_view text, std::string_view separators);

}  // namespace converter
