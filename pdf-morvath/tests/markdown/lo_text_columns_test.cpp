// Prose set in columns by LibreOffice, made for these tests: a section of
// four columns holding 80 numbered two-line sentences, then on the next page
// a short lead-in and a borderless four-column table of figures
// (four_columns.fodt).
// Remake the PDF with:
//   soffice --headless --convert-to pdf four_columns.fodt
#include <gtest/gtest.h>

#include <string>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

std::string convert_fixture(const std::string& name) { return testing::fixture_markdown(name); }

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

}  // namespace
}  // namespace morvath
