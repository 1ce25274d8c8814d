#pragma once
// Builds the structure tree's products: the role index by marked-content id
// and the tagged tables (their records are in struct_records.h).

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reader/qpdf_document.h"
#include "structure/struct_records.h"
#include "structure/structure_tree.h"

namespace morvath::structure {

// A page object's key (reader::object_key) to its 1-based page number.
using PageNumberMap = std::unordered_map<std::uint64_t, std::uint32_t>;

// The pages of the document's page tree that are indirect objects.
PageNumberMap build_page_number_map(const reader::QpdfDocument& doc);

// The role of the element visited last in pre-order wins for each pair.
void index_struct_mcids(const std::vector<StructElem>& elems, const PageNumberMap& pages, McidRoleIndex& index);

// Tables with at least two rows and a cell; never searched below a Table.
void collect_struct_tables(const std::vector<StructElem>& elems, const PageNumberMap& pages,
                           std::vector<StructTable>& tables);

// Rows of a Table's children, through THead, TBody and TFoot.
void collect_struct_rows(const std::vector<StructElem>& children, const PageNumberMap& pages,
                         std::vector<StructRow>& rows);

// The pairs of a cell's subtree in pre-order.
void collect_cell_refs(const StructElem& elem, const PageNumberMap& pages,
                       std::vector<std::pair<std::int64_t, std::uint32_t>>& refs);

}  // namespace morvath::structure
