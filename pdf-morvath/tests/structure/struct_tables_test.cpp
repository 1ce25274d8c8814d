/*
 * Checks how table rows and cells are gathered from structure elements, and how marked-content ids
 * are mapped to roles per page. Most cases build StructElem trees in memory with el, run
 * collect_struct_tables through tables_of and compare each table's text from table_shape. The last
 * test reads the same kind of tree from a generated two-page PDF. Page numbers come from a
 * PageNumberMap keyed by page object, and references whose page is absent or unknown are expected
 * to vanish.
 */
#include "structure/struct_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reader/pdf_object.h"
#include "tagged_pdf.h"

namespace {

using morvath::reader::object_key;
using morvath::structure::collect_struct_tables;
using morvath::structure::index_struct_mcids;
using morvath::structure::McidRef;
using morvath::structure::McidRoleIndex;
using morvath::structure::ObjectId;
using morvath::structure::PageNumberMap;
using morvath::structure::StructElem;
using morvath::structure::StructRole;
using morvath::structure::StructTable;
using R = morvath::structure::StructRoleKind;

// Page objects 10 and 11 are pages 1 and 2; object 99 is no page.
const PageNumberMap pages = {{object_key({10, 0}), 1}, {object_key({11, 0}), 2}};
constexpr ObjectId page1{10, 0};
constexpr ObjectId page2{11, 0};
constexpr ObjectId not_a_page{99, 0};

// Role kind, marked-content refs and children are the only fields set; refs and children are moved
// in.
StructElem el(R kind, std::vector<McidRef> refs = {}, std::vector<StructElem> children = {}) {
  StructElem e;
  e.role.kind = kind;
  e.mcid_refs = std::move(refs);
  e.children = std::move(children);
  return e;
}

// Rows as text: "|" between rows, "," between cells, "h" for a header cell,
// pairs as mcid@page.
std::string table_shape(const StructTable& t) {
  // For rows [[header {(1,1)}, {(2,2)}], [{(3,1)}]] the text is h1@1,2@2|3@1; each cell pair is
  // (mcid, page number), and an empty row still adds its separator.
  std::string s;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    if (r) s += "|";
    for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
      const auto& cell = t.rows[r][c];
      if (c) s += ",";
      if (cell.is_header) s += "h";
      for (std::size_t i = 0; i < cell.refs.size(); ++i) {
        s += (i ? " " : "") + std::to_string(cell.refs[i].first) + "@" + std::to_string(cell.refs[i].second);
      }
    }
  }
  return s;
}

// Tables are appended to one vector in the order collect_struct_tables finds them, and each is
// rendered with table_shape.
std::vector<std::string> tables_of(const std::vector<StructElem>& elems, const PageNumberMap& map = pages) {
  std::vector<StructTable> tables;
  collect_struct_tables(elems, map, tables);
  std::vector<std::string> out;
  for (const auto& t : tables) out.push_back(table_shape(t));
  return out;
}

// A table needs two rows and at least one cell, and a P directly under a TR is no cell. A TR under
// a Div inside a row group is not taken. A nested table adds its ids to the enclosing cell and is
// not reported on its own.
TEST(StructTables, Collection) {
  const auto td = [](std::int64_t id) { return el(R::TD, {{id, page1}}); };
  const auto tr = [](std::vector<StructElem> cells) { return el(R::TR, {}, std::move(cells)); };
  struct Case {
    const char* what;
    std::vector<StructElem> elems;
    std::vector<std::string> want;
  } cases[] = {
      {"one row is no table", {el(R::Table, {}, {tr({td(1), td(2)})})}, {}},
      {"two rows without cells", {el(R::Table, {}, {tr({}), tr({el(R::P, {{1, page1}})})})}, {}},
      {"two rows, one cell", {el(R::Table, {}, {tr({}), tr({td(1)})})}, {"|1@1"}},
      {"header cells and row groups in tree order",
       {el(R::Document, {},
           {el(R::Table, {},
               {el(R::THead, {}, {tr({el(R::TH, {{1, page1}}), el(R::TH, {{2, page2}})})}),
                el(R::TBody, {}, {tr({td(3), td(4)}), el(R::Div, {}, {tr({td(9)})})}),
                el(R::TFoot, {}, {tr({td(5)})})})})},
       {"h1@1,h2@2|3@1,4@1|5@1"}},
      {"cell text in a P, pairs without a known page dropped",
       {el(R::Table, {},
           {tr({el(R::TD, {{1, page1}, {2, std::nullopt}},
                   {el(R::P, {{3, page2}, {4, not_a_page}}, {el(R::Span, {{5, page2}})})})}),
            tr({td(6)})})},
       {"1@1 3@2 5@2|6@1"}},
      {"a nested table belongs to its cell",
       {el(R::Table, {},
           {tr({el(R::TD, {}, {el(R::Table, {}, {tr({td(1)}), tr({td(2)})})})}), tr({td(3)})})},
       {"1@1 2@1|3@1"}},
      {"tables found under other elements, in order",
       {el(R::Sect, {}, {el(R::Table, {}, {tr({td(1)}), tr({td(2)})})}),
        el(R::Table, {}, {tr({td(3)}), tr({td(4)})})},
       {"1@1|2@1", "3@1|4@1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tables_of(c.elems), c.want) << c.what;
}

// With an empty page map every pair is dropped: both rows remain but render empty, and no page
// enters the index.
TEST(StructTables, WithoutPagesRowsHaveNoPairs) {
  const std::vector<StructElem> elems = {el(R::Table, {},
                                            {el(R::TR, {}, {el(R::TD, {{1, page1}})}),
                                             el(R::TR, {}, {el(R::TD, {{2, page1}})})})};
  EXPECT_EQ(tables_of(elems, {}), std::vector<std::string>{"|"});
  McidRoleIndex index;
  index_struct_mcids(elems, {}, index);
  EXPECT_TRUE(index.empty());
}

// Pre-order visits P before its Span child and P before H1, so mcid 7 on page 1 ends as Span and 8
// ends as H1. The H1's 7 lives on page 2, and the pairs without a known page are absent.
TEST(McidIndex, LastInPreOrderWins) {
  const std::vector<StructElem> elems = {
      el(R::P, {{7, page1}, {8, page1}, {1, std::nullopt}, {2, not_a_page}}, {el(R::Span, {{7, page1}})}),
      el(R::H1, {{8, page1}, {7, page2}}),
  };
  McidRoleIndex index;
  index_struct_mcids(elems, pages, index);
  const McidRoleIndex want = {
      {1, {{7, StructRole{R::Span, {}}}, {8, StructRole{R::H1, {}}}}},
      {2, {{7, StructRole{R::H1, {}}}}},
  };
  EXPECT_EQ(index, want);
}

// Page objects are numbered from 1 in the map, so the TH on the first page is h0@1 and the TD on
// the second is 1@2; the index has one entry per page.
TEST(StructTables, FromADocument) {
  morvath::testing::TaggedPdf t(2);
  const std::string row = "<</S/TR/K[<</S/TH/Pg " + t.page(0) + "/K 0>> <</S/TD/Pg " + t.page(1) + "/K 1>>]>>";
  const std::string pdf = t.finish("<</K<</S/Table/K[" + row + " " + row + "]>>>>");
  const auto doc = morvath::testing::load_pdf(pdf);
  const PageNumberMap map = morvath::structure::build_page_number_map(doc);
  EXPECT_EQ(map.size(), 2u);
  const auto elems = morvath::structure::read_structure_tree(doc);
  EXPECT_EQ(tables_of(elems, map), std::vector<std::string>{"h0@1,1@2|h0@1,1@2"});
  McidRoleIndex index;
  index_struct_mcids(elems, map, index);
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[1][0], (StructRole{R::TH, {}}));
  EXPECT_EQ(index[2][1], (StructRole{R::TD, {}}));
}

}  // namespace
