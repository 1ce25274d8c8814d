// A field guide written for these tests (guide.fodt) and made into PDFs by
// LibreOffice, untagged and tagged, converted the whole way: three pages
// with a running header and page numbers, headings, two lists, emphasis, a
// web address, a footnote, monospace code, a caption and a two-column page.
// Remake the PDFs with:
//   soffice --headless --convert-to pdf guide.fodt   (then guide_untagged.pdf)
//   soffice --headless --convert-to 'pdf:writer_pdf_Export:{"UseTaggedPDF":{"type":"boolean","value":"true"}}' guide.fodt
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

std::string convert(const std::string& name) { return testing::fixture_markdown(name); }

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Each piece once, in this order.
void expect_in_order(const std::string& md, const std::vector<std::string>& pieces, const std::string& name) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    const std::size_t at = md.find(piece, from);
    ASSERT_NE(at, std::string::npos) << name << ": " << piece << " missing or out of order in\n" << md;
    EXPECT_EQ(occurrences(md, piece), 1u) << name << ": " << piece;
    from = at + piece.size();
  }
}

TEST(LibreOfficeGuide, ConvertsInReadingOrder) {
  for (const std::string name : {"guide_untagged.pdf", "guide_tagged.pdf"}) {
    const std::string md = convert(name);
    expect_in_order(md,
                    {"# Rivers of the North", "**fine gravel**", "*slow silt*",
                     "[https://example.org/rivers](https://example.org/rivers)", "## Upper Valley Stations",
                     "- Alder Bridge", "- Birch Ford", "- Cedar Weir", "1. Measure the depth",
                     "2. Record the water", "3. Upload the log", "### Reading the Log",
                     "for line in open(\"levels.log\"):", "station, depth = line.split()",
                     "print(station, float(depth))", "Figure 1: Reading the station log",
                     "Readings before 1990 were taken by hand.", "# Lower Reaches", "Wider channels below the gorge",
                     // The first column to its end, then the second.
                     "in the same worn ledger.", "The second column turns to the estuary",
                     "behind the quay in the years to come.", "# Closing Remarks", "answers within a week."},
                    name);
    // The running header stays only where it first appears; page numbers go.
    EXPECT_EQ(occurrences(md, "Harbour Survey Annual Notes"), 1u) << name;
    for (const char* number : {"\n1\n", "\n2\n", "\n3\n"}) EXPECT_EQ(md.find(number), std::string::npos) << name;
    // The tagged export marks the code as code; the untagged one only by
    // its fixed-pitch font.
    EXPECT_NE(md.find("```\nfor line in open"), std::string::npos) << name << "\n" << md;
    // A lead-in line and a paragraph running on at the top of the next
    // column are body text.
    for (const char* line : {"Three stations watch the upper valley:", "in the same worn ledger."})
      EXPECT_EQ(md.find(std::string("# ") + line), std::string::npos) << name << ": " << line;
  }
}

// Word documents written for these tests as FODT, saved as .docx and that
// exported to PDF by LibreOffice, as a Word user's file would be:
//   soffice --headless --convert-to 'docx:MS Word 2007 XML' NAME.fodt
//   soffice --headless --convert-to pdf NAME.docx
// three_tables: under one heading, a boxed four-column table with a header
// row, then two narrower two-column tables, the last with two paragraphs
// in each cell, one blank paragraph between the tables.
// list_break: a numbered list "1. Foo" to "3. Baz", the paragraph
// "Interruption." at the body's left edge, then the list going on at "4.".
// Written as FODT and exported to PDF straight (Liberation Serif, tight):
// tabbed_bullets: lead-ins at the margin, each followed by bullet items
// whose "•" stands at the margin and whose text follows a tab, the last
// paragraph back at the margin (11 pt);
// ragged_items: ragged prose and numbered items hanging their text a tab
// in, three wrapped before a capital word the line above had no room for
// ("50" / "MeV", "the" / "TSL", "code." / "TRACE3D") (11.5 pt);
// touching_outline: a four-level outline whose numbers are followed by
// nothing, each drawn touching its text ("2.2.1.OL 2.2.1") (12 pt);
// wrapped_comment: on an A4 page under justified prose, a comment in 10 pt
// Liberation Mono whose " * " line wraps "Paragraphs)" back to the margin,
// then the class it documents.
TEST(LibreOfficeWordExports, StackedTablesEachOnItsOwnInPageOrder) {
  const std::string md = convert("three_tables.pdf");
  const std::string expected =
      "# Orchard report\n\n"
      "| Fruit | Crates | Price | Total |\n| --- | --- | --- | --- |\n| Apples | 12 | 3.50 | 42.00 |\n"
      "| Pears | 4 | 2.25 | 9.00 |\n| Plums | 30 | 0.40 | 12.00 |\n| Figs | 6 | 1.10 | 6.60 |\n\n"
      "| Picker | Anna Berg |\n| --- | --- |\n| Season | Autumn |\n| Field | North slope |\n\n"
      "| Morning shift Starts at dawn | Ladders Baskets |\n| --- | --- |\n"
      "| Evening shift Ends at dusk | Crates Carts |\n\n"
      "End of the report.\n";
  EXPECT_EQ(md, expected);
}

// An item keeps its wrapped lines, and a paragraph back at the mark's edge
// stands apart from it.
TEST(LibreOfficeWordExports, ItemsKeepTheirLinesAndParagraphsStandApart) {
  const struct {
    const char* fixture;
    std::string want;
  } documents[] = {
      {"list_break.pdf", "1. Foo\n2. Bar\n3. Baz\n\nInterruption.\n\n4. Bop\n"},
      {"tabbed_bullets.pdf",
       "Loose using tabs:\n\n- One\n- Two\n- Three\n\nAsterisks loose:\n\n- asterisk 1\n- asterisk 2\n"
       "- asterisk 3, the last of the three, which goes on for long enough that the type has to wrap it onto a "
       "second line under its own text\n\nThese shouldn't be math:\n\n"
       "- Here's one that has a line break in it: \u03B1 + \u03C9 \u00D7 x\u00B2.\n\n"
       "That is the end of the lists, and this paragraph starts back at the margin.\n"},
      {"ragged_items.pdf",
       "The run with the new injector settings lasted two weeks, and the notes below sum up what the shift crews "
       "saw in that time. Each point will be taken up again at the next machine meeting, where the plan for the "
       "autumn run is due to be agreed.\n\n"
       "1. The beam was accelerated in three tanks before it reached the first bending arc, and the matching "
       "section between the tanks was retuned in the first week. The transition energy was about 50 MeV and we "
       "have seen particle losses in the second tank whenever the phase of the cavities drifted by more than a "
       "degree, so the phase loop now runs at a higher gain.\n"
       "2. The kicker pulse was too long for the short bunch trains, and the switch that feeds it heated up after "
       "a few hours at the top rate, so the crew had to stop and let it cool. The old design of the TSL can be "
       "improved for the pulsed operation by splitting the line into two halves, each with a switch of its own "
       "and a cooling loop.\n"
       "3. The emittance growth in the transfer line has to be checked against the measured profiles taken on the "
       "wire scanners, and a first estimate can be done quickly using the tracking code. TRACE3D can be helpful, "
       "but requires a lot of hand-work to set up the lattice, so the group will write a small script that reads "
       "the magnet currents from the logging system.\n\n"
       "The next run starts in September, and the shift plan will be sent round once the access period is over. "
       "Anyone who wants beam time for a study should write to the run coordinator before the end of August.\n"},
      {"touching_outline.pdf",
       "An outline whose numbers run straight into their text:\n\n1.OL 1\n1.1.OL 1.1\n2.OL 2\n2.1.OL 2.1\n"
       "2.2.OL 2.2\n2.2.1.OL 2.2.1\n2.2.2.OL 2.2.2\n2.2.2.1.OL 2.2.2.1\n\n"
       "The outline ends here, and this paragraph stands back at the margin.\n"},
      {"wrapped_comment.pdf",
       "A visitor walks the document once and hands each part it meets to the callback it was given. The callback "
       "below is the one to start from when a single pass has to look at more than one kind of part, since it "
       "keeps the list of types it was asked about and skips the rest.\n\n```\n/**\n```\n"
       "* Use this if there is more than one object type (eg Tables and Paragraphs)\n"
       "* you are interested in doing something with during the traversal.\n\n"
       "```\npublic class SingleTraversalUtilVisitorCallback\nextends TraversalUtil.CallbackImpl {\n```\n"
       "The types it was asked about are held in a set, so the test for each part costs the same however many "
       "types there are.\n"},
  };
  for (const auto& document : documents) EXPECT_EQ(convert(document.fixture), document.want) << document.fixture;
}

}  // namespace
}  // namespace morvath
