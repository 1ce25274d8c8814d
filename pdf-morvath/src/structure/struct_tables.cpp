#include "structure/struct_tables.h"

#include <cstddef>
#include <optional>

namespace morvath::structure {

namespace {

std::optional<std::uint32_t> page_number(const McidRef& ref, const PageNumberMap& pages) {
  if (!ref.page) return std::nullopt;
  const auto found = pages.find(reader::object_key(*ref.page));
  if (found == pages.end()) return std::nullopt;
  return found->second;
}

// Pre-order over a forest with an explicit stack; `visit` answers whether
// to descend into the element's children.
template <typename Visit>
void pre_order(const std::vector<StructElem>& roots, Visit visit) {
  std::vector<const StructElem*> stack;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const StructElem* e = stack.back();
    stack.pop_back();
    if (!visit(*e)) continue;
    for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) stack.push_back(&*it);
  }
}

}  // namespace

PageNumberMap build_page_number_map(const reader::QpdfDocument& doc) {
  PageNumberMap map;
  const std::size_t n = doc.page_count();
  for (std::size_t i = 0; i < n; ++i) {
    if (auto id = doc.page_id(i)) map.emplace(reader::object_key(*id), static_cast<std::uint32_t>(i + 1));
  }
  return map;
}

void index_struct_mcids(const std::vector<StructElem>& elems, const PageNumberMap& pages, McidRoleIndex& index) {
  pre_order(elems, [&](const StructElem& e) {
    for (const McidRef& ref : e.mcid_refs) {
      if (auto page = page_number(ref, pages)) index[*page][ref.mcid] = e.role;
    }
    return true;
  });
}

void collect_cell_refs(const StructElem& elem, const PageNumberMap& pages,
                       std::vector<std::pair<std::int64_t, std::uint32_t>>& refs) {
  std::vector<const StructElem*> stack{&elem};
  while (!stack.empty()) {
    const StructElem* e = stack.back();
    stack.pop_back();
    for (const McidRef& ref : e->mcid_refs) {
      if (auto page = page_number(ref, pages)) refs.emplace_back(ref.mcid, *page);
    }
    for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) stack.push_back(&*it);
  }
}

void collect_struct_rows(const std::vector<StructElem>& children, const PageNumberMap& pages,
                         std::vector<StructRow>& rows) {
  // Row groups may nest; they are walked on a stack like the rest.
  pre_order(children, [&](const StructElem& e) {
    switch (e.role.kind) {
      case StructRoleKind::THead:
      case StructRoleKind::TBody:
      case StructRoleKind::TFoot:
        return true;
      case StructRoleKind::TR: {
        StructRow& row = rows.emplace_back();
        for (const StructElem& c : e.children) {
          if (!c.role.is(StructRoleKind::TH) && !c.role.is(StructRoleKind::TD)) continue;
          StructCell& cell = row.emplace_back();
          cell.is_header = c.role.is(StructRoleKind::TH);
          collect_cell_refs(c, pages, cell.refs);
        }
        return false;
      }
      default:
        return false;
    }
  });
}

void collect_struct_tables(const std::vector<StructElem>& elems, const PageNumberMap& pages,
                           std::vector<StructTable>& tables) {
  pre_order(elems, [&](const StructElem& e) {
    if (!e.role.is(StructRoleKind::Table)) return true;
    StructTable table;
    collect_struct_rows(e.children, pages, table.rows);
    bool has_cell = false;
    for (const StructRow& row : table.rows) has_cell = has_cell || !row.empty();
    if (table.rows.size() >= 2 && has_cell) tables.push_back(std::move(table));
    return false;
  });
}

}  // namespace morvath::structure
