#include <gtest/gtest.h>

#include "docx_test_util.h"

namespace {

using namespace docx_test;

// The inlines of a one-paragraph body, described one by one.
std::string inlines_of(const std::string& paragraph_content, const DocxLayout& base = {}) {
  DocxLayout layout = base;
  layout.body = "<w:p>" + paragraph_content + "</w:p>";
  const Document doc = read_ok(layout);
  std::string out;
  for (const Block& b : doc.blocks) {
    if (!out.empty()) out += " || ";
    const auto* p = std::get_if<Paragraph>(&b);
    if (!p) {
      out += describe(b);
      continue;
    }
    for (const Inline& i : p->content) {
      out += std::visit(
          [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Text>) {
              return "[" + v.text + (v.bold ? "|b" : "") + "]";
            } else if constexpr (std::is_same_v<T, Link>) {
              const char* kind = v.target.kind == LinkTarget::Kind::Url        ? "url"
                                 : v.target.kind == LinkTarget::Kind::Internal ? "#"
                                                                               : "rel";
              return std::string("<") + kind + ":" + v.target.value + " " + plain(v.content) + ">";
            } else if constexpr (std::is_same_v<T, Bookmark>) {
              return "{bm:" + v.name + "}";
            } else if constexpr (std::is_same_v<T, FootnoteRef>) {
              return "{ref:" + v.id + "}";
            } else if constexpr (std::is_same_v<T, LineBreak>) {
              return "{br}";
            } else if constexpr (std::is_same_v<T, Math>) {
              return "$" + v.latex + "$";
            } else if constexpr (std::is_same_v<T, Image>) {
              return "{img:" + v.alt + "}";
            } else if constexpr (std::is_same_v<T, Checkbox>) {
              return v.checked ? "{x}" : "{ }";
            } else {
              return "{?}";
            }
          },
          i.variant());
    }
  }
  return out;
}

std::string fld(std::string_view type) { return "<w:r><w:fldChar w:fldCharType=\"" + std::string(type) + "\"/></w:r>"; }
std::string instr(std::string_view text) {
  return "<w:r><w:instrText xml:space=\"preserve\">" + std::string(text) + "</w:instrText></w:r>";
}

TEST(DocxInline, RunContent) {
  struct Case {
    const char* name;
    std::string content;
    const char* expected;
  };
  const Case cases[] = {
      {"text clean-up", "<w:r><w:t>a\r\nb\xC2\xA0\xC2\xAD</w:t></w:r>", "[a b ]"},
      {"long text with a tab and a delete", "<w:r><w:t>abcdefghij\tklmnopqrs\x7Ftuvwxyz0123 \xE2\x80\x8B!</w:t></w:r>",
       "[abcdefghij\tklmnopqrstuvwxyz0123 !]"},
      {"tab is an unformatted space", R"(<w:r><w:rPr><w:b/></w:rPr><w:t>x</w:t><w:tab/><w:br w:type="page"/><w:cr/></w:r>)",
       "[x|b][ ]{br}{br}"},
      {"optional hyphens give nothing, a non-breaking hyphen shows",
       R"(<w:r><w:rPr><w:b/></w:rPr><w:t>x</w:t><w:softHyphen/><w:noBreakHyphen/><w:t>y</w:t></w:r>)", "[x|b][-|b][y|b]"},
      // The Symbol font's codes, private-use or plain, show its letters.
      {"symbol characters", R"(<w:r><w:rPr><w:b/></w:rPr><w:sym w:font="Symbol" w:char="F071"/><w:sym w:font="symbol" w:char="b3"/>)"
                            R"(<w:sym w:font="Wingdings" w:char="F0FC"/><w:sym w:font="Symbol" w:char="F0F0"/><w:sym w:font="Symbol" w:char="zz"/></w:r>)",
       "[\xCE\xB8|b][\xE2\x89\xA5|b]"},
      {"text in the Symbol font", std::string(R"(<w:r><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr><w:t>a = )") + "\xEF\x81\xA2</w:t></w:r>" +
                                     run("a"),
       "[\xCE\xB1 = \xCE\xB2][a]"},
      {"bookmarks", R"(<w:bookmarkStart w:id="1" w:name="_GoBack"/><w:bookmarkStart w:id="2" w:name="sec"/><w:bookmarkStart w:id="3"/>)" + run("t"),
       "{bm:sec}[t]"},
      {"note references", R"(<w:r><w:footnoteReference w:id="2"/><w:endnoteReference w:id="1"/><w:footnoteReference/></w:r>)",
       "{ref:fn2}{ref:en1}"},
      {"revisions", "<w:del>" + run("gone") + "</w:del><w:ins>" + run("new") + "</w:ins><w:moveFrom>" + run("old") +
                        "</w:moveFrom><w:moveTo>" + run("moved") + "</w:moveTo><w:smartTag>" + run("s") + "</w:smartTag>",
       "[new][moved][s]"},
      {"content control in a paragraph", "<w:sdt><w:sdtPr/><w:sdtContent>" + run("c") + "</w:sdtContent></w:sdt><w:sdt>" + run("x") + "</w:sdt>",
       "[c]"},
      {"markup compatibility in runs",
       R"(<w:r><mc:AlternateContent><mc:Choice Requires="w14"><w:t>new</w:t></mc:Choice><mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent></w:r>)",
       "[old]"},
  };
  for (const Case& c : cases) EXPECT_EQ(inlines_of(c.content), c.expected) << c.name;
}

TEST(DocxInline, HyperlinksAndFields) {
  DocxLayout base;
  base.document_rels = test_support::relationship("rIdL", "hyperlink", "https://example.com/a b", true) +
                       test_support::relationship("rIdI", "hyperlink", "../other.docx") +
                       test_support::relationship("rIdF", "hyperlink", "https://example.com/p#own", true);
  struct Case {
    const char* name;
    std::string content;
    const char* expected;
  };
  const Case cases[] = {
      {"external relationship", R"(<w:hyperlink r:id="rIdL">)" + run("site") + "</w:hyperlink>", "<url:https://example.com/a b site>"},
      {"internal relationship", R"(<w:hyperlink r:id="rIdI">)" + run("doc") + "</w:hyperlink>", "<rel:../other.docx doc>"},
      // Word stores the fragment of an address beside the relationship.
      {"anchor of an external address", R"(<w:hyperlink r:id="rIdL" w:anchor="sec-2">)" + run("s") + "</w:hyperlink>",
       "<url:https://example.com/a b#sec-2 s>"},
      {"anchor of another document", R"(<w:hyperlink r:id="rIdI" w:anchor="x">)" + run("doc") + "</w:hyperlink>",
       "<rel:../other.docx#x doc>"},
      {"a target with its own fragment keeps it", R"(<w:hyperlink r:id="rIdF" w:anchor="x">)" + run("f") + "</w:hyperlink>",
       "<url:https://example.com/p#own f>"},
      {"anchor when the id is unknown", R"(<w:hyperlink r:id="rId99" w:anchor="top">)" + run("up") + "</w:hyperlink>", "<#:top up>"},
      {"no target", "<w:hyperlink>" + run("plain") + "</w:hyperlink>", "[plain]"},
      {"empty link is kept", R"(<w:hyperlink w:anchor="a"/>)", "<#:a >"},
      {"links inside links give way to the outer one",
       R"(<w:hyperlink w:anchor="out">)" + run("a") + R"(<w:hyperlink w:anchor="in">)" + run("b") + "</w:hyperlink>" +
           fld("begin") + instr(R"(HYPERLINK "http://f")") + fld("separate") + run("c") + fld("end") + "</w:hyperlink>",
       "<#:out abc>"},
      {"complex hyperlink field", fld("begin") + instr(R"( HYPERLINK "http://x.org/p q" \o "tip" )") + fld("separate") + run("here") + fld("end"),
       "<url:http://x.org/p q here>"},
      {"field without separator shows nothing", fld("begin") + instr(R"(HYPERLINK "http://x.org")") + run("hidden") + fld("end"), ""},
      {"page reference shows its result", fld("begin") + instr(" PAGEREF _Ref1 \\h ") + fld("separate") + run("12") + fld("end"), "[12]"},
      {"internal hyperlink field", fld("begin") + instr(R"(HYPERLINK \l "_Toc1")") + fld("separate") + run("Intro") + fld("end"),
       "<#:_Toc1 Intro>"},
      {"nested field in the result", fld("begin") + instr("REF x") + fld("separate") + run("a") + fld("begin") +
                                         instr(R"(HYPERLINK "http://y")") + fld("separate") + run("b") + fld("end") + fld("end"),
       "[a]<url:http://y b>"},
      {"nested field in the instruction", fld("begin") + instr("IF ") + fld("begin") + instr("PAGE") + fld("separate") + run("9") +
                                              fld("end") + fld("separate") + run("r") + fld("end"),
       "[r]"},
      {"unfinished field keeps its result", fld("begin") + instr("REF y") + fld("separate") + run("kept"), "[kept]"},
      {"end without begin", fld("end") + fld("separate") + run("z"), "[z]"},
      {"simple field", R"(<w:fldSimple w:instr=" HYPERLINK &quot;mailto:a@b.c&quot; ">)" + run("mail") + "</w:fldSimple>",
       "<url:mailto:a@b.c mail>"},
      {"simple page field", R"(<w:fldSimple w:instr="PAGE">)" + run("3") + "</w:fldSimple>", "[3]"},
      {"form check boxes show their state",
       R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:checkBox><w:default w:val="1"/></w:checkBox></w:ffData></w:fldChar></w:r>)" +
           instr(" FORMCHECKBOX ") + fld("separate") + fld("end") +
           R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:checkBox><w:default w:val="1"/><w:checked w:val="0"/></w:checkBox></w:ffData></w:fldChar></w:r>)" +
           instr("FORMCHECKBOX") + fld("end") + run("done"),
       "{x}{ }[done]"},
      {"field marks inside a link stay inside", fld("begin") + instr("REF q") + fld("separate") + R"(<w:hyperlink w:anchor="b">)" +
                                                    fld("end") + run("in") + "</w:hyperlink>" + run("out") + fld("end"),
       "<#:b in>[out]"},
  };
  for (const Case& c : cases) EXPECT_EQ(inlines_of(c.content, base), c.expected) << c.name;
}

// True when a link holds a link: the writer would print the inner one's
// brackets inside the outer one's.
bool links_nest(const std::vector<Inline>& inlines) {
  for (const Inline& i : inlines) {
    const auto* link = std::get_if<Link>(&i);
    if (!link) continue;
    for (const Inline& inner : link->content) {
      if (std::holds_alternative<Link>(inner)) return true;
    }
  }
  return false;
}

// Hyperlinks and hyperlink fields nested in any mix give way to the outermost
// link, whose content keeps every run in order, however deep they nest and
// however many fields are begun in a row.
TEST(DocxInline, NestedLinksGiveWayToTheOutermost) {
  auto link = [](std::string_view anchor) { return R"(<w:hyperlink w:anchor=")" + std::string(anchor) + "\">"; };
  const std::string end_link = "</w:hyperlink>";
  auto hyperlink_field = [](std::string_view url) {
    return fld("begin") + instr(R"(HYPERLINK ")" + std::string(url) + "\"") + fld("separate");
  };
  auto simple = [](std::string_view instruction) {
    return R"(<w:fldSimple w:instr=")" + std::string(instruction) + "\">";
  };
  std::string row, ends;
  for (int i = 0; i < 70; ++i) {
    row += hyperlink_field("http://f" + std::to_string(i));
    ends += fld("end");
  }
  std::string deep, deep_end;
  for (int i = 0; i < 60; ++i) {
    deep += link("d" + std::to_string(i)) + run("x");
    deep_end += end_link;
  }
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  };
  const Case cases[] = {
      {"text at every level", link("o") + run("a") + link("1") + run("b") + link("2") + run("c") + end_link + run("d") +
                                  end_link + run("e") + end_link,
       "<#:o abcde>"},
      {"neighbours inside a link", link("o") + link("1") + run("a") + end_link + link("2") + run("b") + end_link + end_link,
       "<#:o ab>"},
      {"neighbours stay apart", link("1") + run("a") + end_link + link("2") + run("b") + end_link, "<#:1 a><#:2 b>"},
      {"nested simple fields",
       simple("HYPERLINK &quot;http://o&quot;") + run("a") + simple("HYPERLINK &quot;http://i&quot;") + run("b") +
           simple("HYPERLINK &quot;http://j&quot;") + run("c") + "</w:fldSimple></w:fldSimple></w:fldSimple>",
       "<url:http://o abc>"},
      {"a hyperlink in a hyperlink field", hyperlink_field("http://f") + run("x") + link("i") + run("y") + end_link + fld("end"),
       "<url:http://f xy>"},
      {"a field in a hyperlink in a field",
       hyperlink_field("http://f") + link("h") + hyperlink_field("http://g") + run("a") + fld("end") + run("b") + end_link +
           fld("end"),
       "<url:http://f ab>"},
      {"a link in a field that is no link", fld("begin") + instr("PAGE") + fld("separate") + link("i") + run("x") + end_link +
                                                fld("end"),
       "<#:i x>"},
      {"a link in a hyperlink without a target", "<w:hyperlink>" + run("a") + link("i") + run("x") + end_link + end_link,
       "[a]<#:i x>"},
      {"a link in a simple field that is no link in a link",
       link("o") + simple("PAGE") + link("i") + run("x") + end_link + "</w:fldSimple>" + end_link, "<#:o x>"},
      {"fields begun in a row", row + run("a") + run("b") + ends + run("c"), "<url:http://f0 ab>[c]"},
      {"ends past the begun fields", row + run("a") + ends + ends + run("c"), "<url:http://f0 a>[c]"},
      {"sixty links deep", deep + run("y") + deep_end, "<#:d0 " + std::string(60, 'x') + "y>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inlines_of(c.content), c.expected) << c.name;
    DocxLayout layout;
    layout.body = "<w:p>" + c.content + "</w:p>";
    const Document doc = read_ok(layout);
    for (const Block& b : doc.blocks) {
      if (const auto* p = std::get_if<Paragraph>(&b)) {
        EXPECT_FALSE(links_nest(p->content)) << c.name;
      }
    }
  }
}

TEST(DocxInline, UnfinishedFieldsHandOnTheirResults) {
  // Each unfinished field's result goes to the field around it, and none
  // past a field that was never separated.
  const std::string begin = fld("begin");
  const std::string sep = fld("separate");
  const std::string end = fld("end");
  struct Case {
    const char* name;
    std::string content;
    const char* expected;
  };
  const Case cases[] = {
      {"text before two separated fields",
       run("p") + begin + instr("REF a") + sep + run("a") + begin + instr("REF b") + sep + run("b") + run("c"), "[p][a][b][c]"},
      {"finished inner field stays in the outer result",
       begin + sep + run("a") + begin + instr("PAGE") + sep + run("9") + end + run("b") + begin + sep + run("c"),
       "[a][9][b][c]"},
      {"unseparated outer field drops everything inside",
       run("p") + begin + instr("REF a") + run("hidden") + begin + sep + run("inner"), "[p]"},
      {"unseparated middle field cuts off the fields inside it",
       begin + sep + run("a") + begin + run("x") + begin + sep + run("c") + begin + sep + run("d"), "[a]"},
      {"unseparated innermost field", begin + sep + run("a") + begin + sep + run("b") + begin + run("x"), "[a][b]"},
      {"inside a hyperlink",
       R"(<w:hyperlink w:anchor="h">)" + begin + sep + run("in") + begin + sep + run("deeper") + "</w:hyperlink>" + run("out"),
       "<#:h indeeper>[out]"},
  };
  for (const Case& c : cases) EXPECT_EQ(inlines_of(c.content), c.expected) << c.name;
}

TEST(DocxInline, ManyUnfinishedFieldsKeepEveryResult) {
  // Results once moved once per enclosing field: 100000 fields never finished.
  std::string content;
  constexpr int n = 20000;
  for (int k = 0; k < n; ++k)
    content += R"(<w:r><w:fldChar w:fldCharType="begin"/><w:fldChar w:fldCharType="separate"/><w:t>a</w:t></w:r>)";
  DocxLayout layout;
  layout.body = "<w:p>" + content + "</w:p>";
  const Document doc = read_ok(layout);
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto* p = std::get_if<Paragraph>(&doc.blocks[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(plain(p->content), std::string(n, 'a'));
}

// The output budget spent reading a one-paragraph body.
std::uint64_t charged(const std::string& paragraph_content) {
  DocxLayout layout;
  layout.body = "<w:p>" + paragraph_content + "</w:p>";
  const auto bytes = test_support::build_docx(layout);
  OutputBudget budget(OutputBudget::unlimited);
  const auto doc = read_docx(ByteView(bytes.data(), bytes.size()), budget);
  EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error().debug_string());
  return budget.used();
}

TEST(DocxInline, FieldResultsAreChargedOnceAsMade) {
  // Each content costs what the plain content that shows the same costs.
  struct Case {
    const char* name;
    std::string content;
    std::string same_as;
  };
  const Case cases[] = {
      {"ended field", fld("begin") + instr("PAGEREF x") + fld("separate") + run("12") + fld("end"), run("12")},
      {"field never ended", fld("begin") + instr("PAGEREF x") + fld("separate") + run("12"), run("12")},
      {"hyperlink field", fld("begin") + instr(R"(HYPERLINK \l "target")") + fld("separate") + run("here") + fld("end"),
       R"(<w:hyperlink w:anchor="target">)" + run("here") + "</w:hyperlink>"},
      {"nested fields", fld("begin") + instr("REF a") + fld("separate") + run("a") + fld("begin") + instr("PAGE") +
                            fld("separate") + run("9") + fld("end") + run("b") + fld("end"),
       run("a") + run("9") + run("b")},
      {"simple field", R"(<w:fldSimple w:instr="PAGE">)" + run("12") + "</w:fldSimple>", run("12")},
      {"result inside an instruction", fld("begin") + instr("REF a") + fld("begin") + fld("separate") + run("hidden"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(charged(c.content), charged(c.same_as)) << c.name;
}

TEST(DocxInline, FieldNeverEndedSpendsTheBudgetAsItGrows) {
  std::string content = fld("begin") + instr("REF a") + fld("separate");
  for (int i = 0; i < 1000; ++i) content += run(std::string(100, 'x'));
  DocxLayout layout;
  layout.body = "<w:p>" + content + "</w:p>";
  const auto bytes = test_support::build_docx(layout);
  OutputBudget budget(std::uint64_t{1} << 16);
  const auto doc = read_docx(ByteView(bytes.data(), bytes.size()), budget);
  ASSERT_FALSE(doc.has_value());
  const auto* limit = doc.error().get_if<errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr) << doc.error().debug_string();
  EXPECT_EQ(limit->limit, "max_output_bytes");
}

TEST(DocxInline, FieldSpanningParagraphs) {
  const Document doc = read_body("<w:p>" + fld("begin") + instr("REF a") + fld("separate") + run("first") + "</w:p><w:p>" +
                                 run("second") + fld("end") + "</w:p>");
  EXPECT_EQ(describe(doc.blocks), "P(first) P(second)");
}

TEST(DocxInline, MathSplitsParagraphs) {
  const std::string omath = R"(<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath>)";
  EXPECT_EQ(inlines_of(run("a") + omath + R"(<m:oMath><m:r><m:t> </m:t></m:r></m:oMath>)" + run("b")), "[a]$x$[b]");
  EXPECT_EQ(describe(read_body("<w:p>" + run("before") + "<m:oMathPara>" + omath + omath + "</m:oMathPara>" + run("after") + "</w:p>").blocks),
            "P(before) M(x) M(x) P(after)");
  EXPECT_EQ(describe(read_body("<m:oMathPara>" + omath + "</m:oMathPara><m:oMath><m:r><m:t>y</m:t></m:r></m:oMath>").blocks),
            "M(x) M(y)");
}

TEST(DocxWalker, ContainersAlternativesAndSkippedElements) {
  DocxLayout layout;
  layout.styles = R"(<w:style w:styleId="Q"><w:name w:val="Quote"/></w:style>)";
  layout.numbering =
      R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
  const std::string item = para("i", R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)");
  layout.body =
      item + "<w:customXml>" + item + "</w:customXml><w:sdt><w:sdtPr/></w:sdt>" + item +
      R"(<mc:AlternateContent><mc:Choice Requires="wps w14"><w:p><w:r><w:t>a</w:t></w:r></w:p></mc:Choice>)"
      R"(<mc:Choice Requires="w"><w:p><w:r><w:t>b</w:t></w:r></w:p></mc:Choice><mc:Fallback><w:p><w:r><w:t>c</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>)"
      R"(<mc:AlternateContent><mc:Choice Requires="w14"/><mc:Fallback><w:p><w:r><w:t>d</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>)"
      R"(<a:p><a:r><a:t>drawing text</a:t></a:r></a:p><w:bookmarkStart w:id="0" w:name="b"/><w:p/>)" +
      R"(<w:p><w:r><w:t xml:space="preserve">  </w:t></w:r></w:p>)" +
      R"(<w:p><w:pPr><w:pStyle w:val="Q"/></w:pPr><w:r><w:t>q1</w:t></w:r><m:oMathPara><m:oMath><m:r><m:t>z</m:t></m:r></m:oMath></m:oMathPara><w:r><w:t>q2</w:t></w:r></w:p>)" +
      "<w:sectPr/>";
  EXPECT_EQ(describe(read_ok(layout).blocks), "L*@1[P(i); P(i); P(i)] P(b) P(d) P(  ) Q[P(q1)] M(z) Q[P(q2)]");
}

}  // namespace
