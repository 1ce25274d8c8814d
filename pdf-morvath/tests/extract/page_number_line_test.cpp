// The page-number line test: the printed forms of a bare page number.
#include <gtest/gtest.h>

#include "extract/page_number_line.h"

namespace {

// Up to four ASCII digits pass with ordinary or Unicode spaces around them. Digits between dashes
// pass at any count. A case-folded ASCII Page prefix passes, with or without a number and an
// of-count, and so does a bare N of M. Five bare digits, other scripts' digits, spelled or Roman
// numbers and words after N of M fail.
TEST(PageNumberLine, AcceptsOnlyThePrintedForms) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {
      {"", false},
      {" \t\xC2\xA0\xE3\x80\x80", false},
      {"7", true},
      {"0042", true},
      {"9999", true},
      {"  12 \n", true},
      {"\xE2\x80\x83" "12\xE2\x80\xAF", true},  // em space, narrow no-break space
      {"12345", false},
      {"\xEF\xBC\x91\xEF\xBC\x92", false},  // full-width 12
      {"\xD9\xA1\xD9\xA2", false},          // Arabic-Indic 12
      {"-7-", true},
      {"- 12 -", true},
      {"-12345-", true},
      {"--", false},
      {"---", false},
      {"-  -", false},
      {"-a-", false},
      {"- 1 2 -", false},
      {"Page", true},
      {"PAGE 3", true},
      {"page12", true},
      {"Page 3 of 10", true},
      {"Page 3 of 10 continued", true},
      {"page of 10", true},
      {"Page of", true},
      {"Pageof 3", true},
      {"Page\xE2\x80\x83" "3", true},
      {"Pages 3", false},
      {"Page iii", false},
      {"Page three", false},
      {"Page 3 of", false},
      {"Page 3 of ten", false},
      {"Page 3 10", false},
      {"Page 12345", true},
      {"P\xC3\x81GE 3", false},  // only ASCII letters fold
      {"3 of 10", true},
      {"3 OF 10", true},
      {"123456 of 7890123", true},
      {"3 of 10 pages", false},
      {"3/10", false},
      {"of 3", false},
      {"3 of", false},
      {"p. 3", false},
      {"\xFF" "12", false},
  };
  // A failure prints the text of its case.
  for (const Case& c : cases) EXPECT_EQ(morvath::is_page_number_line(c.text), c.accepted) << c.text;
}

}  // namespace
