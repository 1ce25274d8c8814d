// The loading sequence on arbitrary bytes: the load with its repair
// candidates and password retry, the error mapping, then the page tree,
// inherited fonts and capped decodes of the first pages' content, and the
// structure tree with its tables and index.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/load_with_repairs.h"
#include "reader/qpdf_document.h"
#include "structure/struct_tables.h"
#include "structure/structure_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kolvex::ByteView bytes(data, size);
  auto document = morvath::load_pdf_with_repairs(bytes);
  if (!document) {
    (void)morvath::map_load_error(std::move(document).error());
    return 0;
  }
  constexpr std::uint64_t decode_cap = 1 << 20;
  const std::size_t pages = std::min<std::size_t>(document->page_count(), 4);
  for (std::size_t i = 0; i < pages; ++i) {
    (void)document->page_id(i);
    (void)document->page_font_names(i);
    for (const auto& id : document->page_content_ids(i)) (void)document->decode_stream(id, decode_cap);
  }
  const auto elems = morvath::structure::read_structure_tree(*document);
  const auto page_numbers = morvath::structure::build_page_number_map(*document);
  morvath::structure::McidRoleIndex index;
  morvath::structure::index_struct_mcids(elems, page_numbers, index);
  std::vector<morvath::structure::StructTable> tables;
  morvath::structure::collect_struct_tables(elems, page_numbers, tables);
  return 0;
}
