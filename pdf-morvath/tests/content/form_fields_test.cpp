/*
 * Tests for reading filled-in form fields as text items. Each test builds a small PDF through
 * FormPdf, loads it, and runs collect_document_form_fields with the document's page number map, an
 * optional page filter and an ItemBudget. It then checks the text, position and page of each item.
 * Helper fields_of also checks that the bytes the budget was charged equal the summed item_cost of
 * the items returned. The later tests call the lower-level pieces directly: extract_form_fields
 * with a walk state and depth, map_annotations_to_pages, pages_with_field_values,
 * collect_field_values and resolve_field_page.
 */
#include "content/form_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reader/load_for_test.h"
#include "support/pdf_writer.h"

namespace morvath::content {
namespace {

using testing::load_for_test;
using testing::PdfWriter;

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

std::string refs(const std::vector<int>& ids) {
  std::string out;
  // Joins references with single spaces, so {3, 5} gives "3 0 R 5 0 R" and an empty list gives an
  // empty string.
  for (const int id : ids) out += (out.empty() ? "" : " ") + ref(id);
  return out;
}

// A document of `page_count` pages whose fields the test adds; the Fields
// array and each page's Annots are given when it is finished.
struct FormPdf {
  PdfWriter w;
  // Members initialise in declaration order, so the writer exists before catalog and tree reserve
  // their ids, and both are reserved before the constructor reserves the pages.
  int catalog = w.reserve();
  int tree = w.reserve();
  std::vector<int> pages;
  // Text appended to each page dictionary, indexed like pages: an /Annots entry from annots, or
  // anything a test writes directly.
  std::vector<std::string> page_extra;

  explicit FormPdf(int page_count) {
    for (int i = 0; i < page_count; ++i) pages.push_back(w.reserve());
    // Gives every page an empty extra by default, so finish_with can index page_extra for each
    // page.
    page_extra.resize(pages.size());
  }
  int add(const std::string& body) { return w.add(body); }
  void annots(std::size_t page, const std::vector<int>& ids) { page_extra[page] = "/Annots[" + refs(ids) + "]"; }

  // Pages, tree and catalog are written last because their bodies depend on annotations chosen
  // after the fields were added; acroform is pasted into the catalog verbatim, so an empty string
  // gives a document with no form.
  std::string finish_with(const std::string& acroform) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      w.set(pages[i], "<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]" + page_extra[i] + ">>");
    }
    w.set(tree, "<</Type/Pages/Count " + std::to_string(pages.size()) + "/Kids[" + refs(pages) + "]>>");
    w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + acroform + ">>");
    return w.finish(catalog);
  }
  std::string finish(const std::vector<int>& fields) { return finish_with("/AcroForm<</Fields[" + refs(fields) + "]>>"); }
};

// An empty optional filter means every page; the default budget of UINT64_MAX never refuses an
// item.
std::vector<TextItem> fields_of(const std::string& pdf, const std::optional<std::set<std::uint32_t>>& filter = {},
                                 std::uint64_t max_item_bytes = UINT64_MAX) {
  const auto doc = load_for_test(pdf);
  ItemBudget budget;
  budget.max_bytes = max_item_bytes;
  // The page number map turns page objects into 1-based numbers, which is how a /P entry naming
  // pages[1] becomes page 2.
  auto items = collect_document_form_fields(doc, structure::build_page_number_map(doc), filter, budget);
  // The items given are the items charged.
  std::uint64_t cost = 0;
  for (const TextItem& item : items) cost += item_cost(item.text.size());
  EXPECT_EQ(budget.bytes, cost);
  return items;
}

std::vector<std::string> texts(const std::vector<TextItem>& items) {
  std::vector<std::string> out;
  for (const TextItem& item : items) out.push_back(item.text);
  return out;
}

// The value sits on the child, which has no /FT, while the type comes from the parent. The names
// join with a dot, and [10 20 110 40] gives x 10, y 20, width 100 and height 20.
TEST(FormFields, ATextFieldUnderANamedParent) {
  FormPdf pdf(2);
  const int parent = pdf.w.reserve();
  const int child = pdf.add("<</T(name)/V(Ada Lovelace)/Rect[10 20 110 40]/P " + ref(pdf.pages[1]) + "/Parent " +
                            ref(parent) + ">>");
  pdf.w.set(parent, "<</T(person)/FT/Tx/Kids[" + ref(child) + "]>>");
  const auto items = fields_of(pdf.finish({parent}));
  ASSERT_EQ(items.size(), 1u);
  const TextItem& item = items[0];
  EXPECT_EQ(item.text, "person.name: Ada Lovelace");
  EXPECT_TRUE(item.kind.is_form_field());
  EXPECT_FLOAT_EQ(item.x, 10);
  EXPECT_FLOAT_EQ(item.y, 20);
  EXPECT_FLOAT_EQ(item.width, 100);
  EXPECT_FLOAT_EQ(item.height, 20);
  EXPECT_EQ(item.page, 2u);
  EXPECT_TRUE(item.font.empty());
  EXPECT_EQ(item.font_size, 0);
  EXPECT_FALSE(item.mcid.has_value());
  EXPECT_FALSE(item.is_bold || item.is_italic || item.is_underlined || item.is_strikethrough);
}

TEST(FormFields, ValuesByFieldType) {
  struct Case {
    const char* label;
    std::string field;  // a terminal field's entries
    std::vector<std::string> want;
  };
  // A text value must be a non-empty string. A button value is a name: /Off gives nothing, /1
  // reads "Yes" and any other name reads as itself. A choice keeps only the strings of an array,
  // joined by ", ". Signatures and unknown or missing types give nothing, and bytes that are not
  // UTF-8 become U+FFFD.
  const Case cases[] = {
      {"text", "/T(a)/FT/Tx/V(hello)", {"a: hello"}},
      {"empty text", "/T(a)/FT/Tx/V()", {}},
      {"text given as a name", "/T(a)/FT/Tx/V/hello", {}},
      {"no value", "/T(a)/FT/Tx", {}},
      {"check box on", "/T(ok)/FT/Btn/V/1", {"ok: Yes"}},
      {"check box off", "/T(ok)/FT/Btn/V/Off", {}},
      {"radio choice", "/T(size)/FT/Btn/V/Large", {"size: Large"}},
      {"button with a string", "/T(ok)/FT/Btn/V(Yes)", {}},
      {"list box", "/T(pick)/FT/Ch/V[(red)(green)]", {"pick: red, green"}},
      {"list box with other elements", "/T(pick)/FT/Ch/V[1 (red) /x (blue)]", {"pick: red, blue"}},
      {"list box without strings", "/T(pick)/FT/Ch/V[1 2]", {}},
      {"empty list box", "/T(pick)/FT/Ch/V[]", {}},
      {"list box of one empty string", "/T(pick)/FT/Ch/V[()]", {"pick: "}},
      {"combo box", "/T(pick)/FT/Ch/V(blue)", {"pick: blue"}},
      {"signature", "/T(sig)/FT/Sig/V(signed)", {}},
      {"no field type", "/T(a)/V(hello)", {}},
      {"other field type", "/T(a)/FT/Zz/V(hello)", {}},
      {"no name", "/FT/Tx/V(alone)", {"alone"}},
      {"invalid UTF-8", "/T(n\\377)/FT/Tx/V(v\\300)", {"n\xEF\xBF\xBD: v\xEF\xBF\xBD"}},
      {"UTF-8 kept", "/T(caf\\303\\251)/FT/Tx/V(ol\\303\\251)", {"caf\xC3\xA9: ol\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FormPdf pdf(1);
    const int field = pdf.add("<<" + c.field + ">>");
    EXPECT_EQ(texts(fields_of(pdf.finish({field}))), c.want);
  }
}

TEST(FormFields, NamesAndTypesComeDownTheTree) {
  FormPdf pdf(1);
  const int top = pdf.w.reserve();
  const int middle = pdf.w.reserve();
  const int unnamed = pdf.add("<</V(one)>>");
  const int named = pdf.add("<</T(c)/V(two)>>");
  const int retyped = pdf.add("<</T(d)/FT/Btn/V/On>>");
  // The middle node has no /T, so its kids' names attach straight to "a". The unnamed kid takes
  // the name "a" itself, and the kid with its own /FT/Btn reads its name value "On".
  pdf.w.set(middle, "<</Kids[" + refs({unnamed, named, retyped}) + "]>>");  // no name of its own
  pdf.w.set(top, "<</T(a)/FT/Tx/Kids[" + ref(middle) + "]>>");
  const int anonymous_parent = pdf.w.reserve();
  const int anonymous_kid = pdf.add("<</V(bare)>>");
  // A nameless parent of type Ch with a nameless string kid yields the bare value, with no prefix
  // and no separator.
  pdf.w.set(anonymous_parent, "<</FT/Ch/Kids[" + ref(anonymous_kid) + "]>>");
  EXPECT_EQ(texts(fields_of(pdf.finish({top, anonymous_parent}))),
            (std::vector<std::string>{"a: one", "a.c: two", "a.d: On", "bare"}));
}

TEST(FormFields, AContainerGivesNoItemOfItsOwn) {
  // The value sits on the field; its widget is a kid without one.
  FormPdf pdf(1);
  const int field = pdf.w.reserve();
  const int widget = pdf.add("<</Subtype/Widget/Rect[0 0 10 10]/Parent " + ref(field) + ">>");
  // Neither the field holding the value nor its widget kid gives an item: a node with kids is
  // walked as a container only.
  pdf.w.set(field, "<</T(f)/FT/Tx/V(value)/Kids[" + ref(widget) + "]>>");
  // Kids given by reference to an array count as well.
  const int kids = pdf.add("[" + ref(pdf.add("<</Subtype/Widget>>")) + "]");
  const int other = pdf.add("<</T(g)/FT/Tx/V(value)/Kids " + ref(kids) + ">>");
  EXPECT_TRUE(fields_of(pdf.finish({field, other})).empty());
}

TEST(FormFields, ThePageComesFromPThenAnnotsThenIsOne) {
  FormPdf pdf(4);
  const int by_p = pdf.add("<</T(p)/FT/Tx/V(x)/P " + ref(pdf.pages[2]) + ">>");
  const int by_annots = pdf.add("<</T(annots)/FT/Tx/V(x)>>");
  const int listed_twice = pdf.add("<</T(twice)/FT/Tx/V(x)>>");
  const int nowhere = pdf.add("<</T(nowhere)/FT/Tx/V(x)>>");
  const int bad_p = pdf.add("<</T(bad p)/FT/Tx/V(x)/P " + ref(pdf.catalog) + ">>");
  const int p_wins = pdf.add("<</T(p wins)/FT/Tx/V(x)/P " + ref(pdf.pages[0]) + ">>");
  // by_annots and bad_p get page 2 from these Annots, since bad_p's /P names the catalog rather
  // than a page. listed_twice is also on page 4 and takes that later page. p_wins keeps page 1
  // from /P, and nowhere falls back to page 1, matching want.
  pdf.annots(1, {by_annots, listed_twice, bad_p, p_wins});
  pdf.annots(3, {listed_twice});
  const auto items = fields_of(pdf.finish({by_p, by_annots, listed_twice, nowhere, bad_p, p_wins}));
  ASSERT_EQ(items.size(), 6u);
  const std::uint32_t want[] = {3, 2, 4, 1, 2, 1};
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].page, want[i]) << items[i].text;
}

TEST(FormFields, ASharedAnnotsArrayGoesToItsLastPage) {
  FormPdf pdf(3);
  const int field = pdf.add("<</T(f)/FT/Tx/V(x)>>");
  const int annots = pdf.add("[" + ref(field) + "]");
  // Both pages hold the same Annots array by reference; the later page, 3, is the one recorded.
  pdf.page_extra[0] = "/Annots " + ref(annots);
  pdf.page_extra[2] = "/Annots " + ref(annots);
  const auto items = fields_of(pdf.finish({field}));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].page, 3u);

  const auto doc = load_for_test(pdf.finish({field}));
  const AnnotationPageMap map = map_annotations_to_pages(doc);
  ASSERT_EQ(map.size(), 1u);
  // The map holds one entry, keyed by the field's object id with generation 0.
  EXPECT_EQ(map.at(reader::object_key({static_cast<std::uint32_t>(field), 0})), 3u);
}

TEST(FormFields, TheRectangleIsNormalised) {
  struct Case {
    const char* rect;
    float x, y, w, h;
  };
  // Corners are ordered by min and max, so [10.5 20 30 5.5] gives x 10.5, y 5.5, width 19.5 and
  // height 14.5. Fewer than four entries or a non-array gives zeros. Non-numbers read as 0 and a
  // fifth entry is ignored. A number past float range becomes infinity, and so does the width.
  const Case cases[] = {
      {"/Rect[110 40 10 20]", 10, 20, 100, 20},
      {"/Rect[10.5 20 30 5.5]", 10.5f, 5.5f, 19.5f, 14.5f},
      {"/Rect[0 0 10]", 0, 0, 0, 0},
      {"/Rect 5", 0, 0, 0, 0},
      {"/Rect[/a 10 (b) 30 99]", 0, 10, 0, 20},
      {"/Rect[0 0 1000000000000000000000000000000000000000000000000.0 10]", 0, 0,
       std::numeric_limits<float>::infinity(), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect);
    FormPdf pdf(1);
    const int field = pdf.add(std::string("<</T(f)/FT/Tx/V(x)") + c.rect + ">>");
    const auto items = fields_of(pdf.finish({field}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].x, c.x);
    EXPECT_FLOAT_EQ(items[0].y, c.y);
    EXPECT_FLOAT_EQ(items[0].width, c.w);
    EXPECT_FLOAT_EQ(items[0].height, c.h);
  }
}

TEST(FormFields, TheWayToTheFieldList) {
  struct Case {
    const char* label;
    std::string acroform;  // %F stands for the field's reference
    std::size_t items;
  };
  // A field dictionary written inline in Fields is not walked, and a Fields entry that is a
  // reference but not to an array yields nothing.
  const Case cases[] = {
      {"inline", "/AcroForm<</Fields[%F]>>", 1},
      {"form by reference", "/AcroForm %A", 1},
      {"fields by reference", "/AcroForm<</Fields %L>>", 1},
      {"no form", "", 0},
      {"form not a dictionary", "/AcroForm[%F]", 0},
      {"fields not an array", "/AcroForm<</Fields %F>>", 0},
      {"empty fields", "/AcroForm<</Fields[]>>", 0},
      {"a direct field", "/AcroForm<</Fields[<</T(f)/FT/Tx/V(x)>>]>>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FormPdf pdf(1);
    const int field = pdf.add("<</T(f)/FT/Tx/V(x)>>");
    const int list = pdf.add("[" + ref(field) + "]");
    const int form = pdf.add("<</Fields " + ref(list) + ">>");
    std::string acroform = c.acroform;
    for (const auto& [mark, id] : {std::pair{"%F", field}, {"%L", list}, {"%A", form}}) {
      // Only the first occurrence of each two-character mark is replaced, and each case uses a
      // mark at most once.
      if (const auto at = acroform.find(mark); at != std::string::npos) acroform.replace(at, 2, ref(id));
    }
    EXPECT_EQ(fields_of(pdf.finish_with(acroform)).size(), c.items);
  }
}

TEST(FormFields, APageFilterKeepsTheFieldsOfItsPages) {
  FormPdf pdf(3);
  const int a = pdf.add("<</T(a)/FT/Tx/V(x)/P " + ref(pdf.pages[0]) + ">>");
  const int b = pdf.add("<</T(b)/FT/Tx/V(x)/P " + ref(pdf.pages[2]) + ">>");
  const std::string bytes = pdf.finish({a, b});
  // With the filter {3} only b, whose /P is page 3, is kept. A budget of exactly one
  // four-character item still holds "b: x", so a, passed over, was never charged.
  EXPECT_EQ(texts(fields_of(bytes, std::set<std::uint32_t>{3})), (std::vector<std::string>{"b: x"}));
  // A field passed over costs nothing: the budget of one item holds b.
  EXPECT_EQ(texts(fields_of(bytes, std::set<std::uint32_t>{3}, item_cost(4))), (std::vector<std::string>{"b: x"}));
  EXPECT_TRUE(fields_of(bytes, std::set<std::uint32_t>{}).empty());
  EXPECT_EQ(fields_of(bytes).size(), 2u);
}

TEST(FormFields, CyclesAndRepeatsAreWalkedOnce) {
  FormPdf pdf(1);
  const int top = pdf.w.reserve();
  const int kid = pdf.w.reserve();
  const int leaf = pdf.add("<</T(leaf)/V(x)>>");
  pdf.w.set(kid, "<</T(kid)/Kids[" + refs({top, kid, leaf, leaf}) + "]>>");
  pdf.w.set(top, "<</T(top)/FT/Tx/Kids[" + ref(kid) + "]>>");
  // kid lists top, itself and leaf twice, and Fields lists top, kid and top again. Each node is
  // entered once, so a single item comes out, with leaf inheriting Tx from top.
  EXPECT_EQ(texts(fields_of(pdf.finish({top, kid, top}))), (std::vector<std::string>{"top.kid.leaf: x"}));
}

// A chain of containers with a text field `depth` levels below the Fields entry.
std::string chain_pdf(int depth) {
  FormPdf pdf(1);
  int below = pdf.add("<</T(end)/FT/Tx/V(x)>>");
  // Each wrapper has no /T, so the name stays "end" however deep the chain goes.
  for (int i = 0; i < depth; ++i) below = pdf.add("<</Kids[" + ref(below) + "]>>");
  return pdf.finish({below});
}

TEST(FormFields, FieldsDeeperThanAHundredAreNotReached) {
  // Depth 100 below Fields is still reached; one more level is not.
  EXPECT_EQ(texts(fields_of(chain_pdf(100))), (std::vector<std::string>{"end: x"}));
  EXPECT_TRUE(fields_of(chain_pdf(101)).empty());
}

TEST(FormFields, AWalkStartsWithTheCallersTypeNameAndDepth) {
  FormPdf pdf(1);
  const int leaf = pdf.add("<</T(leaf)/V(x)>>");
  const int parent = pdf.add("<</Kids[" + ref(leaf) + "]>>");
  const auto doc = load_for_test(pdf.finish({parent}));
  // Item 0 of Fields is the reference to the nameless parent, so the walk starts at an indirect
  // node.
  const reader::PdfObject node = doc.catalog().get("AcroForm").get("Fields").item(0);
  for (const std::uint32_t depth : {99u, 100u}) {
    SCOPED_TRACE(depth);
    FieldWalkState state;
    std::vector<TextItem> out;
    // The caller's "Tx" and "outer" stand in for an inherited type and name. From depth 99 the
    // leaf, one level down at 100, gives "outer.leaf: x"; from depth 100 it is not reached. The
    // nodes counter reads 1 either way.
    extract_form_fields(node, std::string("Tx"), "outer", {}, {}, out, state, depth);
    EXPECT_EQ(texts(out), depth == 99 ? std::vector<std::string>{"outer.leaf: x"} : std::vector<std::string>{});
    EXPECT_EQ(state.nodes, 1u);
  }
  // A node that is not a reference is not walked.
  FieldWalkState state;
  std::vector<TextItem> out;
  // AcroForm is written inline in the catalog, so it is no reference: nothing is walked or marked
  // visited.
  extract_form_fields(doc.catalog().get("AcroForm"), std::string("Tx"), "", {}, {}, out, state, 0);
  EXPECT_TRUE(out.empty() && state.visited.empty());
}

// Fields entries: `repeats` references to one field, then one more field.
std::string repeated_fields_pdf(int repeats, bool in_kids) {
  FormPdf pdf(1);
  const int same = pdf.add("<</T(same)/FT/Tx/V(x)>>");
  const int last = pdf.add("<</T(last)/FT/Tx/V(y)>>");
  // repeats copies of the same reference, then last, so the Fields array has repeats + 1 entries.
  std::vector<int> list(static_cast<std::size_t>(repeats), same);
  list.push_back(last);
  if (!in_kids) return pdf.finish(list);
  const int parent = pdf.add("<</Kids[" + refs(list) + "]>>");
  return pdf.finish({parent});
}

TEST(FormFields, EntriesExaminedStopAtTheLimit) {
  // The entry that brings the count to 100,000 is examined but its field no
  // longer entered; in kids the parent's own entry counts first.
  EXPECT_EQ(texts(fields_of(repeated_fields_pdf(99'998, false))), (std::vector<std::string>{"same: x", "last: y"}));
  EXPECT_EQ(texts(fields_of(repeated_fields_pdf(99'999, false))), (std::vector<std::string>{"same: x"}));
  EXPECT_EQ(texts(fields_of(repeated_fields_pdf(99'997, true))), (std::vector<std::string>{"same: x", "last: y"}));
  EXPECT_EQ(texts(fields_of(repeated_fields_pdf(99'998, true))), (std::vector<std::string>{"same: x"}));
}

TEST(FormFields, ItemsStopAtTheirBudget) {
  FormPdf pdf(1);
  const int a = pdf.add("<</T(a)/FT/Tx/V(x)>>");
  const int b = pdf.add("<</T(b)/FT/Tx/V(y)>>");
  const std::string bytes = pdf.finish({a, b});
  const std::uint64_t one = item_cost(4);  // "a: x"
  // Two items cost 2 * one; a byte less refuses b, and less than one refuses a as well.
  EXPECT_EQ(fields_of(bytes, {}, 2 * one).size(), 2u);
  EXPECT_EQ(fields_of(bytes, {}, 2 * one - 1).size(), 1u);
  EXPECT_TRUE(fields_of(bytes, {}, one - 1).empty());
  // The budget that refused an item is left exhausted, for the caller to
  // end the document.
  const auto doc = load_for_test(bytes);
  for (const std::uint64_t max : {2 * one, 2 * one - 1}) {
    ItemBudget budget;
    budget.max_bytes = max;
    collect_document_form_fields(doc, structure::build_page_number_map(doc), std::nullopt, budget);
    // exhausted is set only when an item was refused, not when the budget is merely filled
    // exactly.
    EXPECT_EQ(budget.exhausted, max < 2 * one) << max;
  }
}

TEST(FormFields, AValueSharedByManyFieldsIsBoundedByTheBudget) {
  // One 1 MB value referenced by 1,000 fields; a 10 MB budget holds 9 of
  // them with their names.
  FormPdf pdf(1);
  const int value = pdf.add("(" + std::string(1 << 20, 'v') + ")");
  std::vector<int> fields;
  for (int i = 0; i < 1000; ++i) fields.push_back(pdf.add("<</T(f)/FT/Tx/V " + ref(value) + ">>"));
  // Each item is the 1 MiB value plus "f: ", 1,048,579 bytes. Ten need 10,485,790 bytes of text
  // alone, past the 10,485,760 budget, so nine are kept.
  const auto items = fields_of(pdf.finish(fields), {}, 10u << 20);
  EXPECT_EQ(items.size(), 9u);
  for (const TextItem& item : items) EXPECT_EQ(item.text.size(), (1u << 20) + 3);
}

TEST(FormFields, NoBoundOfItsOwnBelowTheBudget) {
  // 129 fields naming one 1 MiB value: more than 128 MiB, all of them kept
  // when the budget holds them.
  FormPdf pdf(1);
  const int value = pdf.add("(" + std::string(1 << 20, 'v') + ")");
  std::vector<int> fields;
  for (int i = 0; i < 129; ++i) fields.push_back(pdf.add("<</T(f)/FT/Tx/V " + ref(value) + ">>"));
  // 129 MiB of values are all kept under the default unlimited budget: no other cap applies.
  EXPECT_EQ(fields_of(pdf.finish(fields)).size(), 129u);
}

TEST(FormFields, AListValueSharedByManyFieldsIsReadOnce) {
  // 1,000 fields share one list of 100,000 numbers and one name: no item,
  // and the walk finishes.
  FormPdf pdf(1);
  std::string numbers = "[";
  for (int i = 0; i < 100'000; ++i) numbers += "1 ";
  const int list = pdf.add(numbers + "]");
  const int name = pdf.add("(" + std::string(100'000, 'n') + ")");
  std::vector<int> fields;
  for (int i = 0; i < 1000; ++i) fields.push_back(pdf.add("<</T " + ref(name) + "/FT/Ch/V " + ref(list) + ">>"));
  // The list holds numbers only and so gives no item for any of the fields; the test passes only
  // if the walk over all the fields ends.
  EXPECT_TRUE(fields_of(pdf.finish(fields)).empty());
}

// The classification's question: the pages the walk places an item on.
TEST(FormFields, PagesWithFieldValues) {
  FormPdf pdf(5);
  const int filled = pdf.add("<</T(a)/FT/Tx/V(hello)/P " + ref(pdf.pages[1]) + ">>");
  const int empty = pdf.add("<</T(b)/FT/Tx/V()/P " + ref(pdf.pages[0]) + ">>");
  const int off = pdf.add("<</T(c)/FT/Btn/V/Off/P " + ref(pdf.pages[3]) + ">>");
  const int signature = pdf.add("<</T(d)/FT/Sig/V(signed)/P " + ref(pdf.pages[4]) + ">>");
  const int listed = pdf.add("<</T(e)/FT/Ch/V[1 (x) (y)]>>");
  pdf.annots(2, {listed});
  const std::string bytes = pdf.finish({filled, empty, off, signature, listed});
  std::set<std::uint32_t> item_pages;
  for (const TextItem& item : fields_of(bytes)) item_pages.insert(item.page);
  // Only a (page 2 via /P) and e (page 3 via Annots) give items. The empty text, the /Off button
  // and the signature do not.
  EXPECT_EQ(item_pages, (std::set<std::uint32_t>{2, 3}));
  EXPECT_EQ(pages_with_field_values(load_for_test(bytes)), item_pages);
  // A catalog with no AcroForm gives no pages.
  EXPECT_TRUE(pages_with_field_values(load_for_test(FormPdf(1).finish_with(""))).empty());
}

TEST(FormFields, CollectFieldValuesTakesStringsOnly) {
  PdfWriter w;
  const int s = w.add("(by reference)");
  // The array mixes strings, an empty string, a number, a name, a string with a non-UTF-8 byte and
  // a string held by reference.
  const int catalog = w.add("<</Type/Catalog/V[(a) () 1 /n (b\\377) " + ref(s) + "]>>");
  const auto doc = load_for_test(w.finish(catalog));
  // Numbers and names are dropped, the empty string is kept, a bad byte becomes U+FFFD, and the
  // referenced string is followed.
  EXPECT_EQ(collect_field_values(doc.catalog().get("V")),
            (std::vector<std::string>{"a", "", "b\xEF\xBF\xBD", "by reference"}));
  // Given a dictionary instead of an array, no values are collected.
  EXPECT_TRUE(collect_field_values(doc.catalog()).empty());
}

TEST(FormFields, ResolveFieldPage) {
  const reader::ObjectId field{7, 0};
  const AnnotationPageMap annotations{{reader::object_key(field), 4}};
  // A page already known wins over the annotation map; otherwise the map is searched by the
  // field's key, and a miss gives no page.
  EXPECT_EQ(resolve_field_page(2u, annotations, field), 2u);
  EXPECT_EQ(resolve_field_page(std::nullopt, annotations, field), 4u);
  EXPECT_EQ(resolve_field_page(std::nullopt, annotations, reader::ObjectId{8, 0}), std::nullopt);
  EXPECT_EQ(resolve_field_page(std::nullopt, {}, field), std::nullopt);
}

}  // namespace
}  // namespace morvath::content
