/*
 * Tests reading a document's structure tree into StructElem values. It covers role mapping through
 * a RoleMap, decoding of PDF text strings, and read_structure_tree on PDFs built with TaggedPdf,
 * including malformed kids, cycles, the depth limit and the node and kid budgets. shape renders a
 * tree as one short string so each case compares one line, and read loads the bytes and applies
 * the limits. The last test reads two fixture files and indexes their ids with index_struct_mcids.
 */
#include "structure/structure_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "structure/struct_tables.h"
#include "structure/text_string.h"
#include "support/stack_runner.h"
#include "tagged_pdf.h"

namespace {

using morvath::structure::build_page_number_map;
using morvath::structure::index_struct_mcids;
using morvath::structure::map_struct_role;
using morvath::structure::McidRoleIndex;
using morvath::structure::McidRef;
using morvath::structure::ObjectId;
using morvath::structure::read_structure_tree;
using morvath::structure::RoleMap;
using morvath::structure::StructElem;
using morvath::structure::StructLimits;
using morvath::structure::StructRole;
using morvath::testing::load_pdf;
using morvath::testing::TaggedPdf;
using R = morvath::structure::StructRoleKind;

std::vector<StructElem> read(const std::string& pdf, StructLimits limits = {}) {
  const auto doc = load_pdf(pdf);
  return read_structure_tree(doc, limits);
}

// The page's object number with generation 0, the form an McidRef's page takes.
ObjectId page_id(const TaggedPdf& t, int i) { return {static_cast<std::uint32_t>(t.pages[i]), 0}; }

// A compact picture of a tree: role names, mcids in brackets, children in
// parentheses; e.g. "Document(H1[0] P[1 2])".
std::string shape(const std::vector<StructElem>& elems);
// A non-standard role prints as Other: plus the stored name; ids print in stored order, and
// children recurse through the vector overload declared above.
std::string shape(const StructElem& e) {
  std::string s = e.role.is(R::Other) ? "Other:" + e.role.other
                                      : std::string(morvath::structure::struct_role_name(e.role.kind));
  if (!e.mcid_refs.empty()) {
    s += "[";
    for (std::size_t i = 0; i < e.mcid_refs.size(); ++i) s += (i ? " " : "") + std::to_string(e.mcid_refs[i].mcid);
    s += "]";
  }
  if (!e.children.empty()) s += "(" + shape(e.children) + ")";
  return s;
}
std::string shape(const std::vector<StructElem>& elems) {
  std::string s;
  for (std::size_t i = 0; i < elems.size(); ++i) s += (i ? " " : "") + shape(elems[i]);
  return s;
}

// Para maps to Body, which is not standard, so the last name in the chain is kept. A and B map to
// each other and never reach a standard name, so the result keeps the name asked for, as c1 does.
// Lookup is case-sensitive, so h1 is not H1.
TEST(StructRole, Mapping) {
  const RoleMap map = {{"Heading1", "H1"}, {"Para", "Body"}, {"A", "B"}, {"B", "A"}, {"P", "H1"},
                       {"c1", "c2"},       {"c2", "c3"},     {"c3", "c4"}, {"c4", "c5"}, {"c5", "c6"},
                       {"c6", "c7"},       {"c7", "c8"},     {"c8", "H2"}, {"d1", "d2"}, {"d2", "d3"},
                       {"d3", "d4"},       {"d4", "d5"},     {"d5", "d6"}, {"d6", "d7"}, {"d7", "H3"}};
  struct Case {
    const char* name;
    bool with_map;
    StructRole want;
  } cases[] = {
      {"TD", false, {R::TD, {}}},
      {"WP", false, {R::WP, {}}},
      {"h1", false, {R::Other, "h1"}},
      {"Other", false, {R::Other, "Other"}},
      {"Heading1", true, {R::H1, {}}},
      {"Heading1", false, {R::Other, "Heading1"}},
      {"Para", true, {R::Other, "Body"}},
      {"A", true, {R::Other, "A"}},
      // Standard names are tested before the map.
      {"P", true, {R::P, {}}},
      // Eight mappings without a standard name give up; seven reach one.
      {"c1", true, {R::Other, "c1"}},
      {"d1", true, {R::H3, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_struct_role(c.name, c.with_map ? map : RoleMap{}), c.want) << c.name;
  }
}

// Byte strings use the s suffix so embedded NULs stay in. A FE FF prefix selects UTF-16BE: a
// surrogate pair becomes one four-byte UTF-8 sequence, a lone surrogate becomes U+FFFD, an odd
// last byte is dropped, and the prefix alone gives an empty string. Without that prefix each byte
// becomes one code point, so FF FE is not taken as a byte-order mark and all four bytes, the NUL
// included, come through.
TEST(DecodePdfTextString, Cases) {
  using namespace std::string_literals;
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"", ""},
      {"\xFE\xFF\x00\x41\xD8\x3D\xDE\x00"s, "A\xF0\x9F\x98\x80"},
      {"\xFE\xFF\xD8\x3D\x00\x41"s, "\xEF\xBF\xBD" "A"},
      {"\xFE\xFF\xDE\x00"s, "\xEF\xBF\xBD"},
      {"\xFE\xFF\x00\x41\x42"s, "A"},
      {"\xFE\xFF"s, ""},
      {"\xA9", "\xC2\xA9"},
      {"\x80", "\xC2\x80"},
      {std::string("\xFF\xFE\x41\x00", 4), "\xC3\xBF\xC3\xBE" "A" + std::string(1, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(morvath::structure::decode_pdf_text_string(c.in), c.want);
}

// Pg is inherited: the Para has none, so its ids take the Document's first page. The MCR for 5
// takes the TD's second page, while 6 names the first. The OBJR kid adds no id, the empty TR stays
// as an element, and the string value for Junk does not stop Para from mapping to P.
TEST(StructureTree, HeadingsParagraphsAndTable) {
  TaggedPdf t(2);
  const int h1 = t.w.add("<</S/H1/Pg " + t.page(0) + "/K 0>>");
  const int p = t.w.add("<</S/Para/K[1 2]>>");
  const int td = t.w.add("<</S/TD/Pg " + t.page(1) + "/K[<</Type/MCR/MCID 5>> <</Type/MCR/MCID 6/Pg " + t.page(0) +
                         ">> <</Type/OBJR/Obj 1 0 R>>]>>");
  const int table = t.w.add("<</S/Table/K[<</S/TR/K " + TaggedPdf::ref(td) + ">> <</S/TR/K[]>>]>>");
  const int doc = t.w.add("<</S/Document/Pg " + t.page(0) + "/K[" + TaggedPdf::ref(h1) + " " + TaggedPdf::ref(p) +
                          " " + TaggedPdf::ref(table) + "]>>");
  const int root = t.w.add("<</Type/StructTreeRoot/RoleMap<</Para/P/Junk(x)>>/K " + TaggedPdf::ref(doc) + ">>");
  const std::string pdf = t.finish(TaggedPdf::ref(root));
  const auto elems = read(pdf);
  EXPECT_EQ(shape(elems), "Document(H1[0] P[1 2] Table(TR(TD[5 6]) TR))");
  ASSERT_EQ(elems.size(), 1u);
  const StructElem& d = elems[0];
  EXPECT_EQ(d.children[0].mcid_refs[0], (McidRef{0, page_id(t, 0)}));
  EXPECT_EQ(d.children[1].mcid_refs[1], (McidRef{2, page_id(t, 0)}));
  const auto& cell = d.children[2].children[0].children[0].mcid_refs;
  EXPECT_EQ(cell[0], (McidRef{5, page_id(t, 1)}));
  EXPECT_EQ(cell[1], (McidRef{6, page_id(t, 0)}));
}

// Trees whose shape tells the rule under test; each root body gets the
// objects added before it.
TEST(StructureTree, Shapes) {
  // A root that is null or a string, or whose K is a reference to an array, yields nothing. Bare
  // integer ids and MCRs directly under the root become Span elements, while the non-integer MCID
  // and the nested array are skipped.
  struct Case {
    const char* what;
    std::function<std::string(TaggedPdf&)> build;  // returns the StructTreeRoot value
    std::string want;
  } cases[] = {
      {"no tree", [](TaggedPdf&) { return std::string("null"); }, ""},
      {"root is a string", [](TaggedPdf&) { return std::string("(x)"); }, ""},
      {"direct root with one dictionary kid",
       [](TaggedPdf&) { return std::string("<</K<</S/P/K 3>>>>"); }, "P[3]"},
      {"root K as a reference to an array",
       [](TaggedPdf& t) { return "<</K " + TaggedPdf::ref(t.w.add("[<</S/P>>]")) + ">>"; }, ""},
      {"bare ids and MCRs among the root's kids",
       [](TaggedPdf&) { return std::string("<</K[4 <</Type/MCR/MCID 5>> <</Type/MCR/MCID 1.5>> [6]]>>"); },
       "Span[4] Span[5]"},
      {"missing or string S drops the subtree",
       [](TaggedPdf&) { return std::string("<</K[<</K<</S/P/K 1>>>> <</S(P)/K 2>> <</S/H2/K 3>>]>>"); }, "H2[3]"},
      {"S through a reference",
       [](TaggedPdf& t) { return "<</K<</S " + TaggedPdf::ref(t.w.add("/Code")) + "/K 1>>>>"; }, "Code[1]"},
      {"Type given by reference is not MCR",
       [](TaggedPdf& t) {
         return "<</K<</S/P/K[<</Type " + TaggedPdf::ref(t.w.add("/MCR")) + "/MCID 1>> <</Type/MCR/MCID 2>>]>>>>";
       },
       "P[2]"},
      {"a kid that refers back to its ancestor is cut",
       [](TaggedPdf& t) {
         // The number is reserved first so the Sect's own body can refer to it. Once the back
         // references are cut, the P keeps id 2 and the Div keeps no kids, and the root's later P
         // is still read.
         const int sect = t.w.reserve();
         t.w.set(sect, "<</S/Sect/K[1 <</S/P/K[2 " + TaggedPdf::ref(sect) + "]>> <</S/Div/K " + TaggedPdf::ref(sect) +
                           ">>]>>");
         return "<</K[" + TaggedPdf::ref(sect) + " <</S/P/K 9>>]>>";
       },
       "Sect[1](P[2] Div) P[9]"},
      {"a shared subtree is read under each parent",
       [](TaggedPdf& t) {
         const int shared = t.w.add("<</S/Span/K 7>>");
         const std::string r = TaggedPdf::ref(shared);
         return "<</K[<</S/P/K " + r + ">> <</S/P/K[" + r + " " + r + "]>>]>>";
       },
       "P(Span[7]) P(Span[7] Span[7])"},
      {"a root that refers to itself",
       [](TaggedPdf& t) {
         // Only the P remains, without ids, since neither reference back to the root is read as a
         // kid.
         const int root = t.w.reserve();
         t.w.set(root, "<</Type/StructTreeRoot/K[" + TaggedPdf::ref(root) + " <</S/P/K " + TaggedPdf::ref(root) +
                           ">>]>>");
         return TaggedPdf::ref(root);
       },
       "P"},
      {"a stream kid is an element",
       [](TaggedPdf& t) { return "<</K<</S/L/K[" + TaggedPdf::ref(t.w.add_stream("/S/LI/K 3", "")) + "]>>>>"; },
       "L(LI[3])"},
  };
  // Each case gets a fresh one-page TaggedPdf, and build adds its objects before finish writes the
  // catalog.
  for (auto& c : cases) {
    TaggedPdf t(1);
    const std::string root = c.build(t);
    const std::string pdf = t.finish(root);
    EXPECT_EQ(shape(read(pdf)), c.want) << c.what;
  }
}

// Elements nested `levels` deep through references, each with its own id.
std::string chain_pdf(int levels) {
  // Objects are added innermost first so each Div can refer to one already written. For levels 3
  // the file holds Div[2 null], then Div[1] referring to it, then Div[0] as the top.
  TaggedPdf t(1);
  std::string next = "null";
  for (int i = levels - 1; i >= 0; --i) {
    next = TaggedPdf::ref(t.w.add("<</S/Div/K[" + std::to_string(i) + " " + next + "]>>"));
  }
  return t.finish("<</K " + next + ">>");
}

// Walks first children only; at() throws if a kept element has no id, and ids equal the depth.
TEST(StructureTree, DepthStopsAtSixtyFourLevels) {
  const auto elems = read(chain_pdf(70));
  int levels = 0;
  const StructElem* e = elems.empty() ? nullptr : &elems[0];
  std::int64_t last = -1;
  while (e) {
    ++levels;
    last = e->mcid_refs.at(0).mcid;
    e = e->children.empty() ? nullptr : &e->children[0];
  }
  EXPECT_EQ(levels, 64);
  // The element at depth 63 keeps its own id.
  EXPECT_EQ(last, 63);
}

TEST(StructureTree, DeepAndCyclicTreesFitASmallStack) {
  // A long chain, and a long chain closed into a loop by its last element.
  TaggedPdf loop(1);
  // Each number is reserved before the body that refers forward to it is set, and the final P
  // points back to the first Div, closing a loop of 5001 elements.
  const int first = loop.w.reserve();
  int prev = first;
  for (int i = 0; i < 5000; ++i) {
    const int next = loop.w.reserve();
    loop.w.set(prev, "<</S/Div/K[" + std::to_string(i) + " " + TaggedPdf::ref(next) + "]>>");
    prev = next;
  }
  loop.w.set(prev, "<</S/P/K " + TaggedPdf::ref(first) + ">>");
  const std::string looped = loop.finish("<</K " + TaggedPdf::ref(first) + ">>");
  const std::string deep = chain_pdf(100000);

  // Both trees must read within the small stack given to run_with_stack, and each must yield one
  // top-level element.
  for (const std::string* pdf : {&deep, &looped}) {
    std::size_t count = 0;
    ASSERT_TRUE(morvath::testing::run_with_stack(morvath::testing::small_stack, [&] { count = read(*pdf).size(); }));
    EXPECT_EQ(count, 1u);
  }
}

// Worked through the kids string: P[0 1] costs 3 and P[2] costs 2, making 5, and the bare 3 brings
// it to 7. At budget 7 P[4] is never started, while at 8 it takes the eighth unit without its id.
// At budget 6 even the cheap H1 after the bare id goes unread.
TEST(StructureTree, Budgets) {
  const std::string kids = "<</K[<</S/P/K[0 1]>> <</S/P/K 2>> 3 <</S/P/K 4>>]>>";
  struct Case {
    std::uint64_t node_budget;
    std::uint64_t kid_budget;
    std::string root;
    std::string want;
  } cases[] = {
      {100, 100, kids, "P[0 1] P[2] Span[3] P[4]"},
      // Each element costs 1, each reference in it 1, a bare id 2.
      {7, 100, kids, "P[0 1] P[2] Span[3]"},
      {8, 100, kids, "P[0 1] P[2] Span[3] P"},
      // The last unit taken by an element leaves its single id out.
      {4, 100, kids, "P[0 1] P"},
      // One unit left: a bare id stops the reading although it remains.
      {6, 100, kids, "P[0 1] P[2]"},
      {6, 100, "<</K[<</S/P/K[0 1]>> <</S/P/K 2>> 3 <</S/H1>>]>>", "P[0 1] P[2]"},
      {100, 100, "<</K[<</S/P/K[0 1 2]>>]>>", "P[0 1 2]"},
      // The root's array and the element's array share the kid budget.
      {100, 3, "<</K[<</S/P/K[0 1 2]>>]>>", "P[0 1]"},
      {100, 1, "<</K[<</S/P/K[0 1 2]>> <</S/H1>>]>>", "P"},
      // An MCR standing alone costs 2; inside an element 1.
      {3, 100, "<</K[<</Type/MCR/MCID 1>> <</S/P/K[<</Type/MCR/MCID 2>>]>>]>>", "Span[1] P"},
  };
  for (const Case& c : cases) {
    TaggedPdf t(1);
    const std::string pdf = t.finish(c.root);
    // The two numbers fill StructLimits in node, kid order. With kid budget 3, the root's one kid
    // and the P's ids 0 and 1 use it up, so id 2 is lost.
    EXPECT_EQ(shape(read(pdf, {c.node_budget, c.kid_budget})), c.want) << c.node_budget << " " << c.kid_budget;
  }
}

TEST(StructureTree, DefaultBudgetsBoundAWideTree) {
  // One element with 600,000 ids: the node budget (500,000, one unit taken by
  // the element) ends it, and the next element is not read.
  std::string ids;
  // Two bytes per id. Every id is 0, so the count of 499999 also shows that duplicate ids are
  // kept.
  ids.reserve(600000 * 2);
  for (int i = 0; i < 600000; ++i) ids += "0 ";
  TaggedPdf t(1);
  const std::string pdf = t.finish("<</K[<</S/P/K[" + ids + "]>> <</S/H1>>]>>");
  const auto elems = read(pdf);
  ASSERT_EQ(elems.size(), 1u);
  EXPECT_EQ(elems[0].mcid_refs.size(), 499999u);
}

// A file that fails to open gives an empty string, which is why the test asserts non-empty first.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/front/fixtures/pdf/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StructureTree, LibreOfficeExports) {
  const std::string tagged = fixture("note_tagged.pdf");
  const std::string untagged = fixture("note_untagged.pdf");
  ASSERT_FALSE(tagged.empty());
  ASSERT_FALSE(untagged.empty());
  EXPECT_TRUE(read(untagged).empty());
  const auto doc = load_pdf(tagged);
  const auto elems = read_structure_tree(doc);
  EXPECT_EQ(shape(elems), "Document(H1[0] P[1] P[2])");
  // Every reference points at the one page.
  McidRoleIndex index;
  index_struct_mcids(elems, build_page_number_map(doc), index);
  const McidRoleIndex want = {{1, {{0, {R::H1, {}}}, {1, {R::P, {}}}, {2, {R::P, {}}}}}};
  EXPECT_EQ(index, want);
}

}  // namespace
