// Prose set in columns by LibreOffice, made for these tests:
// - four_columns.fodt: a section of four columns holding 80 numbered
//   two-line sentences, then on the next page a short lead-in and a
//   borderless four-column table of figures;
// - four_narrow_columns.fodt, five_narrow_columns.fodt and
//   four_justified_columns.fodt: a heading, a full-width paragraph, then a
//   section of four or five columns 0.3 in apart (11 pt, left-aligned or
//   justified) holding ten paragraphs of eight numbered sentences, each
//   paragraph wrapping over a dozen lines or more, many of them led by a
//   year; the section runs over two pages;
// - six_newsletter_columns.fodt: a newsletter of fifteen paragraphs in six
//   columns about an inch wide, 9 pt, 0.2 in apart, on a Letter page.
// Remake a PDF with:
//   soffice --headless --convert-to pdf NAME.fodt
#include <gtest/gtest.h>

#include <cstddef>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

using testing::blocks_of;
using testing::flattened;

std::string convert_fixture(const std::string& name, const PdfOptions& options = PdfOptions{}) {
  return testing::fixture_markdown(name, options);
}

// Lines of the Markdown that are table rows.
std::size_t table_rows(std::string_view md) {
  std::size_t rows = md.starts_with('|') ? 1 : 0;
  for (std::size_t at = md.find("\n|"); at != std::string_view::npos; at = md.find("\n|", at + 1)) ++rows;
  return rows;
}

// The sentence the document numbers `i`.
std::string sentence(int i) {
  static const char* const things[] = {"river", "stone",  "harbour", "lantern", "meadow",
                                       "orchard", "bridge", "market",  "garden",  "valley"};
  static const char* const deeds[] = {"crossed", "painted",  "followed", "measured",
                                      "visited", "repaired", "counted",  "described"};
  return std::to_string(i) + ". The " + things[i % 10] + " keeper " + deeds[i % 8] + " the " + things[i * 3 % 10] +
         ".";
}

TEST(LibreOfficeTextColumns, FourColumnsOfProseStayTextInColumnOrder) {
  const std::string md = convert_fixture("four_columns.pdf");
  // Each sentence whole on a line of its own, down one column and on to the
  // next.
  std::size_t from = 0;
  for (int i = 1; i <= 80; ++i) {
    const std::string line = "\n" + sentence(i) + "\n";
    const std::size_t at = i == 1 && md.starts_with(sentence(1) + "\n") ? 0 : md.find(line, from);
    ASSERT_NE(at, std::string::npos) << sentence(i) << " missing or out of order in\n" << md;
    from = at + 1;
  }
  const std::string table =
      "| Keeper | Visits | Repairs | Hours |\n| --- | --- | --- | --- |\n| Stone | 14 | 3 | 120 |\n"
      "| Harbour | 9 | 5 | 86 |\n| Lantern | 21 | 2 | 143 |\n| Meadow | 17 | 6 | 98 |\n";
  EXPECT_NE(md.find("Visits by keeper.\n\n" + table), std::string::npos) << md;
  EXPECT_EQ(md.find('|'), md.find(table)) << "the figures are the page's only table\n" << md;
}

// Sentence `i` of the survey in the narrow-column fixtures: ten paragraphs
// of eight.
std::string survey_sentence(int i) {
  static const char* const things[] = {"garden", "old orchard",       "meadow", "river bank", "harbour wall",
                                       "bridge", "tall lantern tower"};
  return "Sentence " + std::to_string(i) + ": the " + things[i % 7] + " was measured in " + std::to_string(1900 + i) +
         ".";
}

TEST(LibreOfficeTextColumns, NarrowColumnsOfWrappedProseStayTextInColumnOrder) {
  const std::string lead =
      "The survey below lists every measurement taken in the old garden, one sentence for each visit, in the "
      "order in which the visits were made.";
  for (const char* name : {"four_narrow_columns.pdf", "five_narrow_columns.pdf", "four_justified_columns.pdf"}) {
    SCOPED_TRACE(name);
    const std::string md = convert_fixture(name);
    EXPECT_TRUE(md.starts_with("# Garden Survey\n\n" + lead + "\n\n")) << md;
    EXPECT_EQ(table_rows(md), 0u) << md;
    // Lines led by a year ("1917. Sentence 18") carry their paragraph on, in
    // a column, at a column's head or at a page's: none opens a list.
    EXPECT_FALSE(std::regex_search(md, std::regex("(^|\n) *[0-9]+[.)]( |$)"))) << md;
    // Every sentence whole, down each column and on to the next.
    const std::string text = flattened(md);
    std::size_t from = 0;
    for (int i = 1; i <= 80; ++i) {
      const std::size_t at = text.find(survey_sentence(i), from);
      ASSERT_NE(at, std::string::npos) << survey_sentence(i) << " missing or out of order in\n" << md;
      from = at + 1;
    }
    // Nor does a paragraph swallow the next: each one's first sentence
    // opens a block.
    const std::vector<std::string> blocks_read = blocks_of(md);
    for (int p = 0; p < 10; ++p) {
      bool opens = false;
      for (const std::string& block : blocks_read) opens = opens || block.starts_with(survey_sentence(8 * p + 1));
      EXPECT_TRUE(opens) << survey_sentence(8 * p + 1) << " opens no block in\n" << md;
    }
    // A paragraph breaks only where the document's does, or where its page
    // ends: not at the foot of a column. Lists are off, so that a line led
    // by a year ("1917. Sentence 18") reads as the text it is.
    PdfOptions no_lists;
    no_lists.emit_lists = false;
    const std::vector<std::string> blocks = blocks_of(convert_fixture(name, no_lists));
    std::size_t page_breaks = 0;
    for (std::size_t b = 3; b < blocks.size(); ++b) {
      bool opens_paragraph = false;
      for (int p = 1; p < 10; ++p)
        opens_paragraph = opens_paragraph || blocks[b].starts_with(survey_sentence(8 * p + 1));
      if (!opens_paragraph) ++page_breaks;
    }
    EXPECT_LE(page_breaks, 1u) << convert_fixture(name, no_lists);
  }
}

TEST(LibreOfficeTextColumns, SixNarrowColumnsOfNewsletterProseStayWholeParagraphs) {
  const std::string md = convert_fixture("six_newsletter_columns.pdf");
  EXPECT_EQ(table_rows(md), 0u) << md;
  const std::vector<std::string> blocks = blocks_of(md);
  // Each paragraph whole, in the newsletter's order.
  const std::vector<std::string> paragraphs = {
      "The spring meeting of the allotment society was held in the village hall on the first Saturday "
      "of March, and more than sixty members came despite the rain. The chair thanked the volunteers "
      "who had repaired the greenhouse roof over the winter and asked for more help with the compost "
      "bays before the busy season begins.",
      "Water remains the biggest worry for most plot holders. Last summer the tanks ran dry twice in "
      "July, and the committee has now agreed to buy two larger butts for the lower field. Members are "
      "reminded that hoses may only be used in the early morning or after six in the evening, and never "
      "on a sprinkler.",
      "The treasurer reported that rents will stay the same for another year. Eleven plots changed "
      "hands since the autumn, and the waiting list is now shorter than it has been for a decade.",
      "Our seed swap will take place in the hall porch on the last Sunday of the month. Bring any spare "
      "packets, labelled with the variety and the year they were saved, and take home whatever you "
      "like. Last year we shared over four hundred packets, including several old bean varieties that "
      "are hard to find in the shops.",
      "The children from the primary school will return to their raised beds after Easter. Their "
      "teacher hopes to grow sunflowers, potatoes and a small patch of strawberries, and would welcome "
      "anyone who can spare an hour on a Wednesday afternoon to show the class how to sow and thin a "
      "row of carrots.",
      "A reminder about bonfires: they are allowed only on the first weekend of each month, between "
      "October and March, and must never be left burning overnight.",
      "Work on the new path between the upper and lower fields should be finished before the end of "
      "April. The gravel was delivered in February, but the wet weather has kept the volunteers away, "
      "and the contractor now hopes to lay the edging boards over two dry weekends. Until then, please "
      "use the old track by the water trough and keep wheelbarrows off the lawn.",
      "The tool library is open again on Saturday mornings. Members may borrow the rotavator, the "
      "loppers with long handles and the hedge trimmer for up to three days, and the new strimmer will "
      "join them once the safety guard arrives. Please clean anything you borrow and sign it back in "
      "the book, so that the next person finds it ready.",
      "We were sad to hear that Margaret Dunmore, who kept plot fourteen for almost forty years, died "
      "in January. Many of us learned to grow leeks and sweet peas from her, and her rhubarb was famous "
      "well beyond the village. Her family has asked that the plot be given to a young gardener, and "
      "the committee will do its best to honour that wish.",
      "A beekeeper from the next parish has offered to place two hives in the corner of the orchard. "
      "The bees would help with pollination across the site, and members would be given a share of the "
      "honey in the autumn. Anyone with an allergy or a strong objection should speak to the secretary "
      "before the next meeting, when the offer will be discussed.",
      "The pond has been cleared of blanket weed, and frogspawn was seen there for the first time in "
      "three years. Please do not add fish, plants or water from elsewhere, and keep dogs and small "
      "children away from the soft bank on the north side while the new marginal plants take root.",
      "Lastly, a thank you to the parish council for its grant towards the new water butts, and to the "
      "hardware shop on Mill Lane, which has once again given members ten percent off seeds, canes and "
      "netting. Show your membership card at the till, and remember to tell them where you heard about "
      "the offer.",
      "Several members have asked about the rats seen near the old shed. The council has been informed, "
      "and traps have been set in the locked boxes along the hedge. Please do not leave food scraps in "
      "open heaps, and keep the lids firmly on your compost bins so that the problem does not spread to "
      "the new plots.",
      "Finally, the annual show moves to a new date this year because the hall is being painted in "
      "August. Entries for the largest marrow, the best dahlia and the children's vegetable animals "
      "will be judged on the second Saturday of September. Schedules will be posted on the notice board "
      "by the gate in June.",
      "Thank you to everyone who sent photographs for the calendar. The winning pictures, chosen by the "
      "members at the meeting, show the frost on the upper field, a robin on a spade handle and the "
      "long row of sweet peas by the pond.",
  };
  ASSERT_EQ(blocks.size(), paragraphs.size() + 2) << md;
  EXPECT_EQ(blocks[0], "# Hollowbrook Allotment News") << md;
  EXPECT_TRUE(blocks[1].starts_with("News for members of the Hollowbrook allotment society")) << md;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) EXPECT_EQ(blocks[p + 2], paragraphs[p]) << md;
}

}  // namespace
}  // namespace morvath
