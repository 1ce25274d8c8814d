// The conversion-wide output budget: what it counts, where readers charge
// it, and the documents that name one thing many times.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_limits.h"
#include "convert.h"
#include "formats/docx/reader.h"
#include "formats/epub/reader.h"
#include "formats/odf/reader.h"
#include "render/markdown/render_markdown.h"
#include "model/output_budget.h"
#include "support/convert_error_printer.h"
#include "support/docx_builder.h"
#include "support/hostile_budget.h"
#include "support/hostile_epub.h"

namespace {

using namespace converter;
using test_support::Bytes;

Result<std::string> convert(const Bytes& bytes, DocumentFormat format) {
  return to_markdown_bytes(ByteView(bytes.data(), bytes.size()), format);
}

// ResourceLimit max_output_bytes, naming what was being produced.
void expect_output_limit(const Result<std::string>& md, std::string_view producing) {
  ASSERT_FALSE(md) << "converted to " << md->size() << " bytes";
  const auto* limit = md.error().get_if<errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr) << md.error().debug_string();
  EXPECT_EQ(limit->limit, limits::name::max_output_bytes);
  EXPECT_NE(limit->detail.find(producing), std::string::npos) << limit->detail;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(OutputBudget, LimitGrowsWithTheInput) {
  EXPECT_EQ(limits::max_output_bytes(0), 64u << 20);
  EXPECT_EQ(limits::max_output_bytes(1000), (64u << 20) + 64000u);
  // A 300 MB input still has room for its Markdown.
  EXPECT_EQ(limits::max_output_bytes(300000000), (64u << 20) + 19200000000u);
  EXPECT_EQ(limits::max_output_bytes(~std::uint64_t{0} / 8), ~std::uint64_t{0});
  EXPECT_EQ(OutputBudget::for_input(10).limit(), limits::max_output_bytes(10));
}

TEST(OutputBudget, ChargesUpToTheLimitThenStaysSpent) {
  OutputBudget budget(100);
  EXPECT_TRUE(budget.add(60, "text"));
  EXPECT_TRUE(budget.charge(40, "text"));
  EXPECT_EQ(budget.remaining(), 0u);
  EXPECT_TRUE(budget.status());
  // The first charge past the limit names what was being made; later ones
  // fail too, even when small, and keep the first name.
  EXPECT_FALSE(budget.add(1, "list labels"));
  EXPECT_FALSE(budget.add(0, "text"));
  EXPECT_TRUE(budget.exhausted());
  EXPECT_EQ(budget.used(), 100u);
  const auto status = budget.status();
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), ConvertError::resource_limit(
                                limits::name::max_output_bytes,
                                "output passes 100 bytes, the budget of this input, while producing list labels"));
  EXPECT_EQ(budget.charge(5, "text").error(), status.error());
}

TEST(OutputBudget, ChargesCountTextAndItems) {
  struct Case {
    const char* name;
    Inline value;
    std::uint64_t bytes;
  };
  const std::uint64_t item = output_item_bytes;
  const Case cases[] = {
      {"text", Text{"abc"}, 3 + item},
      {"a link's target, not its content", Link{LinkTarget::url("https://x.test"), {Text{"long content"}}}, 14 + item},
      {"alternative text and address", Image{"alt", ImageSource::from_url("a.png")}, 8 + item},
      {"a stored picture's alternative text", Image{"alt", ImageSource::from_asset(3)}, 3 + item},
      {"bookmark", Bookmark{"b1"}, 2 + item},
      {"note reference", FootnoteRef{"fn1"}, 3 + item},
      {"line break", LineBreak{}, item},
      {"formula", Math{"x^2"}, 3 + item},
      {"checkbox", Checkbox{true}, item},
  };
  for (const Case& c : cases) EXPECT_EQ(inline_output_bytes(c.value), c.bytes) << c.name;

  List list;
  list.items.push_back(ListItem{{Paragraph{{Text{"one"}}}}, std::string("1)")});
  Table table;
  table.rows.push_back({TableCell{{Paragraph{{Text{"cell"}}}}}, TableCell::covered_slot(0, 0)});
  Link link{LinkTarget::url("u"), {Text{"in"}}};
  std::vector<Block> blocks;
  blocks.push_back(Heading{{Text{"head"}}, std::string("anchor"), 1});
  blocks.push_back(Paragraph{{Inline(link)}});
  blocks.push_back(std::move(list));
  blocks.push_back(std::move(table));
  blocks.push_back(Quote{{Code{"code", std::nullopt}, DisplayMath{"y"}, ThematicBreak{}}});
  const std::uint64_t expected = (item + 6 + 4 + item) +            // heading: anchor, text
                                 (item + 1 + item + 2 + item) +     // link and its content
                                 (item + item + 2 + item + 3 + item) +  // list, item with label, paragraph, text
                                 (item + 2 * item + item + 4 + item) +  // table, two slots, paragraph, text
                                 (item + item + 4 + item + 1 + item);   // quote, code, math, rule
  EXPECT_EQ(blocks_output_bytes(blocks), expected);
}

TEST(OutputBudget, WriterStopsWhenTheMarkdownDoesNotFit) {
  Document doc;
  for (int i = 0; i < 1000; ++i) doc.blocks.push_back(Paragraph{{Text{"paragraph " + std::to_string(i)}}});
  const std::string full = render_markdown(doc);

  OutputBudget exact(full.size());
  const auto fits = render_markdown(doc, exact);
  ASSERT_TRUE(fits);
  EXPECT_EQ(*fits, full);
  EXPECT_EQ(exact.remaining(), 0u);

  // What the readers charged leaves less room for the Markdown.
  OutputBudget shared(full.size());
  ASSERT_TRUE(shared.add(1, "text"));
  EXPECT_FALSE(render_markdown(doc, shared));

  // A budget far too small stops at the first blocks, not at the end.
  OutputBudget small(100);
  const auto stopped = render_markdown(doc, small);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().get_if<errors::ResourceLimit>()->limit, limits::name::max_output_bytes);
  EXPECT_LT(small.used(), 1000u);

  // Rows of one large table are checked as they are written.
  Table table;
  for (int r = 0; r < 1000; ++r) table.rows.push_back({TableCell{{Paragraph{{Text{"row " + std::to_string(r)}}}}}});
  Document tabled;
  tabled.blocks.push_back(std::move(table));
  OutputBudget rows(1000);
  const auto cut = render_markdown(tabled, rows);
  ASSERT_FALSE(cut);
  EXPECT_LT(rows.used(), 3000u);
}

// A chart drawn many times converts once and reads the same at every
// drawing, however many there are.
TEST(OutputBudget, ChartDrawnManyTimesGivesItsTableAtEveryDrawing) {
  const auto one = convert(test_support::make_chart_many_refs(1), DocumentFormat::Docx);
  ASSERT_TRUE(one) << one.error().debug_string();
  EXPECT_EQ(*one,
            "|  | North | South |\n| --- | --- | --- |\n| Q1 | 10 | 40 |\n| Q2 | 20 | 50 |\n| Q3 | 30 | 60 |\n");
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += (i ? "\n" : "") + *one;
  const auto many = convert(test_support::make_chart_many_refs(10000), DocumentFormat::Docx);
  ASSERT_TRUE(many) << many.error().debug_string();
  EXPECT_EQ(*many, expected);
}

TEST(OutputBudget, ChartCountsWithoutPointsGiveNoRows) {
  const auto small = convert(test_support::make_chart_huge_ptcount(3), DocumentFormat::Docx);
  const auto huge = convert(test_support::make_chart_huge_ptcount(1999999), DocumentFormat::Docx);
  ASSERT_TRUE(small) << small.error().debug_string();
  ASSERT_TRUE(huge) << huge.error().debug_string();
  EXPECT_EQ(*huge, *small);
  EXPECT_EQ(*huge, "|  | S |\n| --- | --- |\n");
}

// Each document below is a few kilobytes and names one thing many times;
// at full size it stops at the budget, while a few uses convert as ever.
TEST(OutputBudget, RepeatedContentStopsAtTheBudget) {
  struct Case {
    const char* name;
    Bytes (*make)(std::size_t);
    std::size_t full;
    DocumentFormat format;
    const char* producing;
    const char* few;  // the start of the Markdown of three uses
  };
  const Case cases[] = {
      {"chart rows declared far past the input", test_support::make_chart_sparse_point, 1999999, DocumentFormat::Docx,
       "charts", "|  | S |\n| --- | --- |\n|  |  |\n|  |  |\n| z | 9 |"},
      {"list label", test_support::make_docx_long_lvltext, 20000, DocumentFormat::Docx, "list labels", "- 1.xxx"},
      {"link target", test_support::make_docx_shared_long_link, 20000, DocumentFormat::Docx, "link targets",
       "[a](https://x.test/aaa"},
      {"list number prefix", test_support::make_odf_long_num_prefix, 20000, DocumentFormat::Odt, "list labels",
       "- ppp"},
      {"heading number prefix", test_support::make_odf_long_outline_prefix, 20000, DocumentFormat::Odt,
       "heading numbers", "# ppp"},
      {"formula object", test_support::make_odf_formula_many_frames, 5000, DocumentFormat::Odt, "formulas",
       "$x+x+x"},
      {"form control label", test_support::make_odf_shared_control_label, 20000, DocumentFormat::Odt,
       "form controls", "|  |\n| --- |\n| [x] lll"},
      {"repeated table cells", test_support::make_odf_many_repeated_tables, 60000, DocumentFormat::Odt, "table cells",
       "|  |  |"},
      // Its paragraph or its text, whichever comes first.
      {"paragraphs of a book", [](std::size_t n) { return test_support::make_epub_many_paragraphs(16, n); }, 999000,
       DocumentFormat::Epub, "while producing", "# Hostile\n\nx\n\nx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes few_bytes = c.make(3);
    const auto few = convert(few_bytes, c.format);
    ASSERT_TRUE(few) << few.error().debug_string();
    EXPECT_EQ(few->rfind(c.few, 0), 0u) << few->substr(0, 80);

    const Bytes bytes = c.make(c.full);
    EXPECT_LT(bytes.size(), 200000u);
    expect_output_limit(convert(bytes, c.format), c.producing);
  }
}

// Readers called on their own take a budget scaled by their input, or the
// caller's.
TEST(OutputBudget, ReadersChargeTheCallersBudget) {
  const Bytes docx = test_support::make_docx_shared_long_link(3);
  const ByteView docx_view(docx.data(), docx.size());
  ASSERT_TRUE(read_docx(docx_view));
  OutputBudget docx_budget(250000);
  const auto docx_doc = read_docx(docx_view, docx_budget);
  ASSERT_FALSE(docx_doc);
  EXPECT_EQ(docx_doc.error().get_if<errors::ResourceLimit>()->limit, limits::name::max_output_bytes);

  const Bytes odt = test_support::make_odf_long_num_prefix(3);
  const ByteView odt_view(odt.data(), odt.size());
  ASSERT_TRUE(read_odf(odt_view));
  OutputBudget odt_budget(250000);
  EXPECT_FALSE(read_odf(odt_view, odt_budget));
  OutputBudget odt_room(400000);
  EXPECT_TRUE(read_odf(odt_view, odt_room));
  EXPECT_GE(odt_room.used(), 300000u);

  const Bytes epub = test_support::make_epub_many_paragraphs(16, 1000);
  const ByteView epub_view(epub.data(), epub.size());
  ASSERT_TRUE(read_epub(epub_view));
  OutputBudget epub_budget(16 * 1000 * 2 * output_item_bytes);
  EXPECT_FALSE(read_epub(epub_view, epub_budget));
}

// A chart or diagram drawn twice is placed twice, and each placement is
// charged.
TEST(OutputBudget, RelatedPartsAreChargedAtEveryReference) {
  test_support::DocxLayout layout;
  layout.document_rels = test_support::relationship("rIdD", "diagramData", "diagrams/data1.xml");
  layout.parts = {{"word/diagrams/data1.xml",
                   "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" "
                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dgm:ptLst><dgm:pt><dgm:t><a:p>"
                   "<a:r><a:t>" +
                       std::string(1000, 'd') + "</a:t></a:r></a:p></dgm:t></dgm:pt></dgm:ptLst></dgm:dataModel>"}};
  const std::string drawing =
      "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><dgm:relIds r:dm=\"rIdD\"/></a:graphicData>"
      "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
  layout.body = repeated(drawing, 2);
  const Bytes bytes = test_support::build_docx(layout);
  const ByteView view(bytes.data(), bytes.size());
  OutputBudget budget(OutputBudget::unlimited);
  const auto doc = read_docx(view, budget);
  ASSERT_TRUE(doc) << doc.error().debug_string();
  ASSERT_EQ(doc->blocks.size(), 2u);
  EXPECT_EQ(doc->blocks[0], doc->blocks[1]);
  EXPECT_EQ(budget.used(), 2 * blocks_output_bytes({doc->blocks[0]}));

  OutputBudget one_copy(blocks_output_bytes({doc->blocks[0]}) + 10);
  EXPECT_FALSE(read_docx(view, one_copy));
}

}  // namespace
