// Lines that open with a number in prose set by LibreOffice, made for these
// tests, paragraph after paragraph without spacing:
// - typed_lists.fodt: four lead-ins ending without a colon, each followed
//   by items typed as plain paragraphs ("1. Open the box", "2) the weight
//   of the parcel"), between paragraphs of wrapped prose (Letter, 11 pt,
//   left-aligned);
// - indented_book.fodt: justified paragraphs with a 0.3 in first-line
//   indent, full of years, each wrapped so that the line under its first
//   opens with a year ("2003. As", "1942) affected") (6 by 9 in, 11 pt).
// Remake a PDF with:
//   soffice --headless --convert-to pdf NAME.fodt
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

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
  const std::vector<std::string> blocks = testing::blocks_of(md);
  for (const char* paragraph : paragraphs) {
    bool whole = false;
    for (const std::string& block : blocks) whole = whole || block.find(paragraph) != std::string::npos;
    EXPECT_TRUE(whole) << paragraph << "\nnot whole in\n" << md;
  }
}

}  // namespace
}  // namespace morvath
