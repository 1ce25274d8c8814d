#pragma once
// Tables of a tagged document's structure tree, found on one page by the
// marked-content ids of the page's items.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "extract/detected_table.h"
#include "extract/text_item.h"
#include "structure/struct_records.h"

namespace morvath::tables {

// Wider tables are skipped: the column fit costs cells x columns per row.
inline constexpr std::size_t max_struct_table_width = 256;

// Page to the structure tables with a reference on it, ascending; built
// once per document so a page never scans the other pages' tables.
using StructTablePages = std::unordered_map<std::uint32_t, std::vector<std::size_t>>;
StructTablePages index_struct_table_pages(std::span<const structure::StructTable> tables);

// At most one table per structure table, in their order; item indices
// count in `items`.
std::vector<DetectedTable> detect_struct_tables(std::span<const TextItem> items,
                                                std::span<const structure::StructTable> tables, std::uint32_t page,
                                                const StructTablePages& table_pages);
std::vector<DetectedTable> detect_struct_tables(std::span<const TextItem> items,
                                                std::span<const structure::StructTable> tables, std::uint32_t page);

// Strictly increasing columns for the cells (sorted positions) with the
// least summed distance; the first m cells when they are at least as many
// as the columns.
std::vector<std::size_t> align_cells_to_columns(std::span<const float> cells, std::span<const float> columns);

}  // namespace morvath::tables
