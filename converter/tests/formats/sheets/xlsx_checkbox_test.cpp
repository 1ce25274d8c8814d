// Form-control checkboxes from the sheets' VML drawings.
#include <gtest/gtest.h>

#include "support/xlsx_builder.h"
#include "xlsx_test_util.h"

namespace {

using namespace test_support;
using xlsx_test::Lines;
using xlsx_test::read;
using xlsx_test::shape;

const std::string vml_rel_type = std::string(office_rels_ns) + "/vmlDrawing";

std::string vml_part(const std::string& shapes) {
  return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">" +
         shapes + "</xml>";
}

std::string checkbox(const std::string& anchor, const std::string& checked = "", const std::string& label = "",
                     const std::string& style = "position:absolute", const std::string& type = "Checkbox") {
  std::string s = "<v:shape style=\"" + style + "\">";
  if (!label.empty()) s += "<v:textbox><div>" + label + "</div></v:textbox>";
  s += "<x:ClientData ObjectType=\"" + type + "\"><x:Anchor>" + anchor + "</x:Anchor>";
  if (!checked.empty()) s += "<x:Checked>" + checked + "</x:Checked>";
  s += "</x:ClientData></v:shape>";
  return s;
}

Lines convert_with(const std::string& shapes, const std::string& rels) {
  XlsxLayout layout;
  layout.sheets = {XlsxSheetLayout{"S", worksheet_part("<row><c r=\"A1\"><v>1</v></c></row>"), {}, rels}};
  layout.parts = {{"xl/drawings/vmlDrawing1.vml", vml_part(shapes)}};
  auto doc = read(build_xlsx(layout));
  EXPECT_TRUE(doc);
  return doc ? shape(*doc) : Lines{};
}

std::string rel(const std::string& id, const std::string& target, bool external = false) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + vml_rel_type + "\" Target=\"" + target + "\"" +
         (external ? " TargetMode=\"External\"" : "") + "/>";
}

TEST(XlsxCheckboxes, ShapesToCheckboxesInTheirCells) {
  const std::string one_rel = rel("rId1", "../drawings/vmlDrawing1.vml");
  struct Case {
    const char* what;
    std::string shapes;
    std::string rels;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"no relationship", checkbox("1, 0, 0, 0"), "", {"1", "--"}},
      {"anchor C5", checkbox("2, 15, 4, 2, 3, 15, 5, 2", "1", "Go"), one_rel,
       {"1||", "||", "||", "||", "||[x] Go", "--"}},
      {"two relationships, one part", checkbox("1,0,0,0", "1"),
       one_rel + rel("rId2", "../drawings/vmlDrawing1.vml") + rel("rId3", "/xl/drawings/vmlDrawing1.vml"),
       {"1|[x]", "--"}},
      {"external relationship", checkbox("1,0,0,0", "1"), rel("rId1", "../drawings/vmlDrawing1.vml", true),
       {"1", "--"}},
      {"short anchor", checkbox("1, 0"), one_rel, {"1", "--"}},
      {"empty second field", checkbox("1, , 0, 0"), one_rel, {"1", "--"}},
      {"negative column", checkbox("-1, 0, 0, 0"), one_rel, {"1", "--"}},
      {"three fields", checkbox("1,0,0"), one_rel, {"1|[ ]", "--"}},
      {"hidden", checkbox("1,0,0,0", "", "", "position:absolute; visibility: hidden"), one_rel, {"1", "--"}},
      {"visible", checkbox("1,0,0,0", "", "", "visibility:visible"), one_rel, {"1|[ ]", "--"}},
      {"checked true", checkbox("1,0,0,0", "true"), one_rel, {"1", "--"}},
      {"checked 0", checkbox("1,0,0,0", " 0 "), one_rel, {"1|[ ]", "--"}},
      {"other object", checkbox("1,0,0,0", "1", "", "", "Button"), one_rel, {"1", "--"}},
      {"label spread", checkbox("1,0,0,0", "1", "\n  Two   words\n  here "), one_rel, {"1|[x] Two words here", "--"}},
      {"two in one cell", checkbox("0,0,0,0", "1", "a") + checkbox("0,5,0,0", "", "b"), one_rel,
       {"1 [x] a [ ] b", "--"}},
      {"far anchor", checkbox("16384,0,0,0", "1"), one_rel, {"1", "--"}},
      {"in a group", "<v:group>" + checkbox("1,0,0,0", "1") + "</v:group>", one_rel, {"1|[x]", "--"}},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_with(c.shapes, c.rels), c.expected) << c.what;
}

TEST(XlsxCheckboxes, ACheckboxAloneMakesATable) {
  XlsxLayout layout;
  layout.sheets = {XlsxSheetLayout{"S", worksheet_part(""), {}, rel("rId1", "../drawings/vmlDrawing1.vml")}};
  layout.parts = {{"xl/drawings/vmlDrawing1.vml", vml_part(checkbox("0,0,1,0", "1", "only"))}};
  auto doc = read(build_xlsx(layout));
  ASSERT_TRUE(doc);
  EXPECT_EQ(shape(*doc), (Lines{"[x] only", "--"}));
}

TEST(XlsxCheckboxes, BrokenDrawingIsSkipped) {
  XlsxLayout layout;
  layout.sheets = {XlsxSheetLayout{"S",
                                   worksheet_part("<row><c><v>1</v></c></row>"),
                                   {},
                                   rel("rId1", "../drawings/vmlDrawing1.vml") + rel("rId2", "../drawings/none.vml")}};
  layout.parts = {{"xl/drawings/vmlDrawing1.vml", "<xml><v:shape><br></xml>"}};
  auto doc = read(build_xlsx(layout));
  ASSERT_TRUE(doc);
  EXPECT_EQ(shape(*doc), (Lines{"1", "--"}));
}

}  // namespace
