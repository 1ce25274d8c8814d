/*
 * Tests chart_to_table, which turns a DrawingML chart into a title paragraph and a table. The
 * table's header row holds the category-axis title and then each series name. Each later row is
 * one category, with every series' value at that index. The helpers build chart XML as strings:
 * rich and title wrap text, cache writes a point cache, and ser wraps a named series with optional
 * category and value references. chart parses the wrapped XML, also writes it as a fuzz seed, and
 * returns the converted blocks.
 */
#include <gtest/gtest.h>

#include "formats/docx/docx_test_util.h"
#include "formats/ooxml/drawing/chart.h"
#include "containers/xml/xml_parser.h"

namespace {

using namespace docx_test;

// Wraps body in chartSpace and chart with the c and a namespaces, so each test passes only what
// sits inside c:chart. A parse failure is reported through EXPECT_TRUE and yields no blocks, so
// the comparison fails instead of crashing.
std::vector<Block> chart(const std::string& body) {
  const std::string xml =
      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart>" + body + "</c:chart></c:chartSpace>";
  // Each chart also seeds the parts fuzz target, referenced from a drawing.
  const std::string parts = test_support::docx_part(
                                "document", R"(<w:body><w:p><w:r><w:drawing><c:chart r:id="rIdC"/></w:drawing></w:r></w:p></w:body>)") +
                            std::string(4, '\0') + xml;
  // The seed is the document part, then four zero bytes, then the chart XML. Its name comes from a
  // hash of the XML, so the same chart built in two tests gives one seed name.
  converter::testing::write_fuzz_seed("docx_parts", "chart-" + std::to_string(std::hash<std::string>{}(xml)), parts);
  auto root = parse_xml(xml);
  EXPECT_TRUE(root.has_value());
  // chart_to_table receives the chartSpace's children, not the root node itself.
  return root ? chart_to_table(root->children) : std::vector<Block>{};
}

// One paragraph with one run. The text is inserted unescaped, so callers pass no XML
// metacharacters.
std::string rich(std::string_view text) {
  return "<c:tx><c:rich><a:p><a:r><a:t>" + std::string(text) + "</a:t></a:r></a:p></c:rich></c:tx>";
}
std::string title(std::string_view text) { return "<c:title>" + rich(text) + "</c:title>"; }

// A cache with a point count and the points given as (idx, text).
std::string cache(std::string_view kind, std::string_view count, std::vector<std::pair<std::string, std::string>> points) {
  // kind is the element name, such as strCache, numCache or numLit. count is written into ptCount
  // as given, so tests can declare counts that disagree with the points supplied.
  std::string out = "<c:" + std::string(kind) + "><c:ptCount val=\"" + std::string(count) + "\"/>";
  // Points are emitted in the order and with the idx given, which lets cases put them out of
  // order, skip indexes or use a non-number such as x.
  for (const auto& [idx, text] : points) out += "<c:pt idx=\"" + idx + "\"><c:v>" + text + "</c:v></c:pt>";
  return out + "</c:" + std::string(kind) + ">";
}
// The series name comes from a one-point string cache behind a formula reference. cat and val are
// wrapped in strRef and numRef, and an empty string leaves that element out entirely, as for South
// below.
std::string ser(std::string_view name, std::string cat, std::string val) {
  std::string out = "<c:ser><c:tx><c:strRef><c:f>x</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>" +
                    std::string(name) + "</c:v></c:pt></c:strCache></c:strRef></c:tx>";
  if (!cat.empty()) out += "<c:cat><c:strRef><c:f>c</c:f>" + cat + "</c:strRef></c:cat>";
  if (!val.empty()) out += "<c:val><c:numRef><c:f>v</c:f>" + val + "</c:numRef></c:val>";
  return out + "</c:ser>";
}

TEST(Chart, SeriesBecomeColumnsUnderTheCategories) {
  const std::string cats = cache("strCache", "2", {{"0", "Q1"}, {"1", "Q2"}});
  // Trace: North has categories Q1 and Q2 with values 10 and 20, while South has no categories and
  // only the value 30. Categories come from North, giving two rows, and South's missing index 1
  // leaves an empty cell. The category-axis title Quarter fills the top-left header cell.
  const auto blocks = chart(title("Sales") + "<c:plotArea><c:barChart>" +
                            ser("North", cats, cache("numCache", "2", {{"0", "10"}, {"1", "20"}})) +
                            ser("South", "", cache("numCache", "1", {{"0", "30"}})) + "</c:barChart>" +
                            "<c:catAx><c:title>" + rich("Quarter") + "</c:title></c:catAx></c:plotArea>");
  EXPECT_EQ(describe(blocks), "P(Sales) T1[P(Quarter)|P(North)|P(South) / P(Q1)|P(10)|P(30) / P(Q2)|P(20)|P()]");
  ASSERT_FALSE(blocks.empty());
  // The chart title paragraph's first run must be bold.
  EXPECT_TRUE(std::get<Text>(std::get<Paragraph>(blocks[0]).content.at(0)).bold);
}

TEST(Chart, PointsAreTakenByTheirIndex) {
  struct Case {
    const char* name;
    std::string val;
    const char* expected;
  };
  // Three categories a, b and c fix the row count, so each case shows how values map onto those
  // three rows.
  const std::string cats = cache("strCache", "3", {{"0", "a"}, {"1", "b"}, {"2", "c"}});
  // With count 2, the idx 2 and the non-numeric idx x are dropped, so c gets no value even though
  // it is a category. A count of 4000001 is over the budget, so the whole value cache counts as
  // absent. Values are kept as written text, and a newline inside one comes out as a space.
  const Case cases[] = {
      {"a missing point leaves its cell empty", cache("numCache", "3", {{"0", "1"}, {"2", "3"}}),
       "T1[P()|P(S) / P(a)|P(1) / P(b)|P() / P(c)|P(3)]"},
      {"points out of order", cache("numCache", "3", {{"2", "3"}, {"0", "1"}, {"1", "2"}}),
       "T1[P()|P(S) / P(a)|P(1) / P(b)|P(2) / P(c)|P(3)]"},
      {"indexes at or past the count are ignored", cache("numCache", "2", {{"0", "1"}, {"2", "9"}, {"x", "8"}}),
       "T1[P()|P(S) / P(a)|P(1) / P(b)|P() / P(c)|P()]"},
      {"a count above the budget is no cache", cache("numCache", "4000001", {{"0", "1"}}),
       "T1[P()|P(S) / P(a)|P() / P(b)|P() / P(c)|P()]"},
      {"numbers stay as written", cache("numLit", "3", {{"0", "1.5E-2"}, {"1", "3.0000000000000004"}, {"2", "a\nb"}}),
       "T1[P()|P(S) / P(a)|P(1.5E-2) / P(b)|P(3.0000000000000004) / P(c)|P(a b)]"},
  };
  for (const Case& c : cases) {
    // Each case is a lineChart with the one series S, and the case name is streamed as the failure
    // message.
    EXPECT_EQ(describe(chart("<c:plotArea><c:lineChart>" + ser("S", cats, c.val) + "</c:lineChart></c:plotArea>")),
              c.expected)
        << c.name;
  }
}

TEST(Chart, RowsRunToTheLastPointPresent) {
  struct Case {
    const char* name;
    std::string cat;
    std::string val;
    const char* expected;
  };
  // Categories declared with count 4 but points only at 0 and 1, plus a value at 3, give four
  // rows. Categories with count 2 cap three values at two rows. Counts of 1999999 with no points
  // give only the header, not two million empty rows.
  const Case cases[] = {
      {"a count past the points adds no rows", cache("strCache", "5", {{"0", "a"}, {"1", "b"}, {"2", "c"}}),
       cache("numCache", "5", {{"0", "1"}, {"1", "2"}, {"2", "3"}}), "T1[P()|P(S) / P(a)|P(1) / P(b)|P(2) / P(c)|P(3)]"},
      {"a value past the last category keeps its row", cache("strCache", "4", {{"0", "a"}, {"1", "b"}}),
       cache("numCache", "4", {{"0", "1"}, {"3", "4"}}), "T1[P()|P(S) / P(a)|P(1) / P(b)|P() / P()|P() / P()|P(4)]"},
      {"values add no rows past the declared categories", cache("strCache", "2", {{"0", "a"}, {"1", "b"}}),
       cache("numCache", "3", {{"0", "1"}, {"1", "2"}, {"2", "3"}}), "T1[P()|P(S) / P(a)|P(1) / P(b)|P(2)]"},
      {"counts without points give the header alone", cache("strCache", "1999999", {}),
       cache("numCache", "1999999", {}), "T1[P()|P(S)]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(chart("<c:plotArea><c:lineChart>" + ser("S", c.cat, c.val) + "</c:lineChart></c:plotArea>")),
              c.expected)
        << c.name;
  }
}

TEST(Chart, CategoriesTitlesAndEmptyCharts) {
  // Both series share the same two values, so the first check isolates where categories come from.
  const std::string vals = cache("numCache", "2", {{"0", "1"}, {"1", "2"}});
  // Categories come from the first series that has any.
  EXPECT_EQ(describe(chart("<c:plotArea>" + ser("A", "", vals) + ser("B", cache("strCache", "2", {{"0", "x"}, {"1", "y"}}), vals) +
                           "</c:plotArea>")),
            "T1[P()|P(A)|P(B) / P(x)|P(1)|P(1) / P(y)|P(2)|P(2)]");
  // Multi-level categories: the levels one after another.
  const std::string multi = "<c:multiLvlStrCache><c:ptCount val=\"2\"/><c:lvl><c:pt idx=\"1\"><c:v>b</c:v></c:pt>"
                            "<c:pt idx=\"0\"><c:v>a</c:v></c:pt></c:lvl><c:lvl><c:pt idx=\"0\"><c:v>G</c:v></c:pt></c:lvl>"
                            "</c:multiLvlStrCache>";
  // Level one yields a then b in index order, even though b is written first. Level two adds G as
  // a third row, which is empty on the value side because the values stop at index 1.
  EXPECT_EQ(describe(chart("<c:plotArea>" + ser("S", multi, vals) + "</c:plotArea>")),
            "T1[P()|P(S) / P(a)|P(1) / P(b)|P(2) / P(G)|P()]");
  // Titles linked to a cell show the cached text, not the cell reference.
  const std::string linked = "<c:tx><c:strRef><c:f>Sheet1!$B$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\">"
                             "<c:v>Revenue</c:v></c:pt></c:strCache></c:strRef></c:tx>";
  // The same linked text serves as the chart title and as the category-axis title, so Revenue
  // appears above the table and in its header cell.
  EXPECT_EQ(describe(chart("<c:title>" + linked + "</c:title><c:plotArea>" + ser("S", cache("strCache", "1", {{"0", "x"}}), vals) +
                           "<c:catAx><c:title>" + linked + "</c:title></c:catAx></c:plotArea>")),
            "P(Revenue) T1[P(Revenue)|P(S) / P(x)|P(1)]");
  // No title of its own: the first axis title stands in.
  EXPECT_EQ(describe(chart("<c:plotArea><c:valAx>" + title("Units") + "</c:valAx></c:plotArea>")), "P(Units)");
  // Scatter charts hold no categories or values.
  EXPECT_EQ(describe(chart("<c:plotArea><c:scatterChart><c:ser><c:xVal>" + vals + "</c:xVal><c:yVal>" + vals +
                           "</c:yVal></c:ser></c:scatterChart></c:plotArea>")),
            "");
  // A title made only of spaces, with no plot area, produces no output at all.
  EXPECT_EQ(describe(chart(title("   "))), "");
}

}  // namespace
