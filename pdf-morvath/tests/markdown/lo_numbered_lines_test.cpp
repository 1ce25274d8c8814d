// Lines that open with a number or another list mark in prose set by
// LibreOffice, made for these tests (Liberation Serif, left-aligned, no
// paragraph spacing unless told):
// - typed_lists.fodt: four lead-ins ending without a colon, each followed
//   by items typed as plain paragraphs ("1. Open the box", "2) the weight
//   of the parcel"), between paragraphs of wrapped prose (Letter, 11 pt);
// - indented_book.fodt: justified paragraphs with a 0.3 in first-line
//   indent, full of years, each wrapped so that the line under its first
//   opens with a year ("2003. As", "1942) affected") (6 by 9 in, 11 pt);
// - manual.fodt: five headings, each followed (two after a paragraph of
//   prose) by a one-line lead-in without a colon and three or four short
//   typed items ("1.", "1)", "a)"), the last lead-in wider than its
//   neighbours and ending a sentence run (Letter, 10 pt, headings 14 pt);
//   manual_spaced.fodt is the same with 0.08 in after every paragraph;
// - spaced_items.fodt: four lead-ins, short typed items and a paragraph of
//   prose after each list, 0.11 in after every paragraph and lines at 115 %
//   (Letter, 11 pt);
// - item_years.fodt: eighteen typed items without a hanging indent, each
//   wrapped at the margin, four of them so that a line opens with a year or
//   a decimal ("1998. The", "1942) show", "1.5 litres", "2003. As")
//   (Letter, 11 pt);
// - wrapped_marks.fodt: justified paragraphs, some with a 0.3 in first-line
//   indent, each wrapped so that a later line opens like a list mark
//   ("1.5 litres", "1.0 (Third", "2.0, Rafe", "U.S. law", "e.g. the",
//   "J. Smith", "- 5 degrees") (Letter, 11 pt).
// Remake a PDF with:
//   soffice --headless --convert-to pdf NAME.fodt
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

// Each paragraph stands whole within one block of the Markdown.
template <std::size_t N>
void expect_whole(const std::string& md, const char* const (&paragraphs)[N]) {
  const std::vector<std::string> blocks = testing::blocks_of(md);
  for (const char* paragraph : paragraphs) {
    bool whole = false;
    for (const std::string& block : blocks) whole = whole || block.find(paragraph) != std::string::npos;
    EXPECT_TRUE(whole) << paragraph << "\nnot whole in\n" << md;
  }
}

// A list's items, one line each.
std::string item_lines(const std::vector<std::string>& items) {
  std::string lines;
  for (const std::string& item : items) lines += (lines.empty() ? "" : "\n") + item;
  return lines;
}

TEST(LibreOfficeNumberedLines, TypedItemsUnderALeadInStayListItems) {
  const std::string md = testing::fixture_markdown("typed_lists.pdf");
  // Each lead-in ends its paragraph, and its items follow it as one list.
  const struct {
    const char* lead_in_end;
    std::vector<std::string> items;
  } lists[] = {
      {"everything is at hand. The steps are",
       {"1. Open the box", "2. Take the old wrapping out", "3. Put the parcel in the middle",
        "4. Close the lid with strong tape"}},
      {"Bring along the following",
       {"1) the name of the sender", "2) the weight of the parcel", "3) a phone number for the driver"}},
      {"Before you send it, check these",
       {"1. The address is complete", "2. The postcode is right", "3. The tape holds every seam"}},
      {"To claim for a lost parcel you need",
       {"1) the receipt from the counter", "2) a list of what was inside", "3) the value of each thing"}},
  };
  for (const auto& list : lists) {
    std::string want = std::string(list.lead_in_end) + "\n\n";
    for (const std::string& item : list.items) want += item + "\n";
    EXPECT_NE(md.find(want), std::string::npos) << want << "missing in\n" << md;
  }
  // The prose around the lists stays paragraphs.
  EXPECT_NE(md.find("\n\nA parcel that rattles is likely to break on the way"), std::string::npos) << md;
  EXPECT_NE(md.find("\n\nClaims are settled within a month"), std::string::npos) << md;
}

TEST(LibreOfficeNumberedLines, YearsWrappedUnderAnIndentedFirstLineOpenNoList) {
  const std::string md = testing::fixture_markdown("indented_book.pdf");
  EXPECT_FALSE(std::regex_search(md, std::regex("(^|\n) *[0-9]+[.)]( |$)"))) << md;
  // Every paragraph whole within one block.
  const char* const paragraphs[] = {
      "We saw a glimpse of this bipartisan outrage in the early summer of 2003. As the commission considered changes "
      "to its rules on who could own the stations of a city, a coalition of groups from both ends of politics wrote "
      "letters, held meetings and filled the hearings, and by 2004 the new rules had been sent back to be written "
      "again.",
      "If you look at the work created in the first twenty years (1923 to 1942) affected by the longer term, you "
      "find that only a sliver of it was still sold in 1998, when the term was stretched again; the rest sat in "
      "libraries, unread and unprinted, waiting for a term that would not end before 2019.",
      "The library had kept every letter that came to it in the end until 1998. Since then the letters have gone "
      "into boxes in the cellar, where the damp of 2007 spoiled some of them before anyone had read them, and the "
      "rest were moved to a dry room in 2011.",
      "The men who built the old wall in the years after the war (1946 to 1961) worked in all weathers, and the town "
      "still keeps a list of their names in the hall; in 1986 the council added a stone with the names of the five "
      "who died on the works.",
      "The railway reached the valley after the coast had its first train in 1875. The farmers who had carted their "
      "grain over the hills for two days now sent it in an afternoon, and by 1890 the carts were gone from the roads.",
      "The school stood empty until a group of parents took it over in 2011. By the next summer it had two teachers "
      "and forty children, and in 2015 it opened a second building on the far side of the yard.",
  };
  expect_whole(md, paragraphs);
}

TEST(LibreOfficeNumberedLines, ShortItemsUnderAOneLineLeadInStayListItems) {
  const struct {
    const char* heading;
    const char* lead_in;
    std::vector<std::string> items;
  } sections[] = {
      {"Fitting the Shelf",
       "Before you start, make sure that the power is off and then do the following",
       {"1. Remove the cover", "2. Fit the bracket", "3. Tighten the four screws"}},
      {"Setting the Clock",
       "Take the small screwdriver from the box and lay the clock face down on a soft cloth",
       {"1) Open the flap at the back", "2) Turn the wheel to the hour", "3) Press the button twice",
        "4) Close the flap again"}},
      {"Changing the Battery",
       "Have a fresh battery ready and a dry cloth at hand before you open the clock",
       {"a) Lift the old battery out", "b) Wipe the contacts clean", "c) Push the new battery home"}},
      {"Cleaning the Case",
       "Take the clock off the wall and stand it on a table near a window and then go on",
       {"1. Dust the top and sides", "2. Rub in a little wax", "3. Buff it with a soft cloth",
        "4. Wipe the glass last"}},
      {"The Hall",
       "The hall needs work before the winter. In that order the tasks are",
       {"1. survey the old hall", "2. mend the roof", "3. paint the doors"}},
  };
  // Each heading a block of its own, each lead-in the end of its paragraph
  // and its items one list after it: tight, and with the same spacing after
  // headings, lead-ins and items.
  for (const char* fixture : {"manual.pdf", "manual_spaced.pdf"}) {
    const std::string md = testing::fixture_markdown(fixture);
    for (const auto& section : sections) {
      SCOPED_TRACE(std::string(fixture) + ": " + section.heading);
      EXPECT_TRUE(std::regex_search(md, std::regex(std::string("(^|\n)#+ ") + section.heading + "\n\n"))) << md;
      const std::string want = std::string(section.lead_in) + "\n\n" + item_lines(section.items) + "\n\n";
      EXPECT_NE(md.find(want), std::string::npos) << want << "missing in\n" << md;
    }
  }
}

TEST(LibreOfficeNumberedLines, ParagraphAfterSpacedItemsOpensItsOwnBlock) {
  const std::string md = testing::fixture_markdown("spaced_items.pdf");
  // Each lead-in a paragraph, its items one list, and the prose after the
  // list a paragraph again, though the spacing after an item and after a
  // paragraph is the same.
  const struct {
    const char* lead_in;
    std::vector<std::string> items;
    const char* after;
  } lists[] = {
      {"The walk takes most of a day and climbs steadily for the first hour, so set out early. Everyone who comes "
       "along should bring:",
       {"1. a map of the area", "2. a warm coat", "3. a bottle of water"},
       "The committee met three times in the spring"},
      {"The path is marked with yellow posts, but in fog they are hard to see. Leaders will carry",
       {"1) a whistle", "2) a first aid kit", "3) a phone with a full battery"},
       "Nobody has been lost on the walk"},
      {"Lunch is at the boathouse by the lake, where the club has booked two long tables. Please choose one of "
       "these:",
       {"a) soup and bread", "b) a cheese salad", "c) a pie with greens"},
       "The boathouse asks for the choices"},
      {"The bus back leaves the lake at five and stops in the square. On the way home you may want",
       {"1. a dry pair of socks", "2. a small towel", "3. some money for tea", "4. a bag for wet boots"},
       "The walk has raised money for the village hall"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.items.front());
    const std::string want = "\n\n" + std::string(list.lead_in) + "\n\n" + item_lines(list.items) + "\n";
    EXPECT_NE(md.find(want), std::string::npos) << want << "missing in\n" << md;
    const std::string after = list.items.back() + "\n\n" + list.after;
    EXPECT_NE(md.find(after), std::string::npos) << after << "\nmissing in\n" << md;
  }
}

TEST(LibreOfficeNumberedLines, YearsWrappedWithinTypedItemsStayInTheirItem) {
  const std::string md = testing::fixture_markdown("item_years.pdf");
  // The line each item opens, by its number, in the order they come.
  std::vector<int> numbers;
  std::map<int, std::string> line_of_item;
  std::istringstream lines(md);
  for (std::string line; std::getline(lines, line);) {
    std::smatch mark;
    if (!std::regex_search(line, mark, std::regex("^ *([0-9]+)[.)] "))) continue;
    numbers.push_back(std::stoi(mark[1]));
    line_of_item.emplace(numbers.back(), line);
  }
  std::vector<int> want(18);
  for (std::size_t i = 0; i < want.size(); ++i) want[i] = static_cast<int>(i) + 1;
  EXPECT_EQ(numbers, want) << md;
  // Where the type put a year or a figure first on a line, it stays within
  // its item; a list reader would take "2003. As" for the next item.
  const struct {
    int item;
    const char* across_wrap;
  } wraps[] = {
      {4, "until the autumn of 1998. The parish then cleared it out"},
      {9, "in Europe to 1942) show a dance every month"},
      {12, "should also carry 1.5 litres of water and a torch"},
      {15, "in the summer of 2003. As careful as that report was"},
  };
  for (const auto& wrap : wraps)
    EXPECT_NE(line_of_item[wrap.item].find(wrap.across_wrap), std::string::npos)
        << wrap.across_wrap << "\nnot on the line of item " << wrap.item << " in\n"
        << md;
}

TEST(LibreOfficeNumberedLines, MarksWrappedToALineStartInProseOpenNoList) {
  const std::string md = testing::fixture_markdown("wrapped_marks.pdf");
  EXPECT_FALSE(std::regex_search(md, std::regex("(^|\n) *([0-9]+[.)]|-|[A-Za-z][.)]) "))) << md;
  // Every paragraph whole within one block.
  const char* const paragraphs[] = {
      "The climb to the ridge takes about three hours and there is no spring on the way, so a walker should carry "
      "1.5 litres of water at the least and drink a little of it at each of the stiles along the path.",
      "A name in a document is tied to a namespace by a prefix, as it is laid down in the XML Namespaces 1.0 (Third "
      "Edition), 8 December 2009, and the prefix is declared on the element where it is first used or on one of its "
      "parents, which most readers of such files follow to the letter.",
      "The phrase spread fast among the firms of the coast in the months after the first conference on the Web 2.0, "
      "Rafe Needleman describes in his column how the name was picked up by firms that had little to do with the "
      "web, and how it lost its meaning within a year.",
      "A contract signed in New York by a company that sells its goods in more than one land falls under U.S. law "
      "even when both of the firms that signed it are based abroad, and a court there will hear any claim that is "
      "made under it.",
      "Some of the words in the old letters are hard to read, and the editors have marked where they guessed, e.g. "
      "the name of the farm in the second letter, which could be read as either Highfield or Hayfield.",
      "One letter is signed by the clerk of the parish and the other is signed by the mason who built the wall, J. "
      "Smith of the upper farm, who wrote in a large and careful hand that is easy to read.",
      "The winter of that year was the coldest anyone could remember, and on one night the thermometer fell to - 5 "
      "degrees before midnight and stayed there until well after dawn, so that the pond froze hard.",
  };
  expect_whole(md, paragraphs);
}

}  // namespace
}  // namespace morvath
