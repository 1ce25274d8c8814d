// Pages whose text lines up in columns without being a table: lists, code
// listings, prose in two columns, diagram labels and text of a font without
// a usable encoding. And tables whose columns are centred, or which prose
// follows closely.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tables/text_aligned/detect_heuristic.h"
#include "tables/heuristic_items.h"

namespace morvath {
namespace {

using testing::grid_items;
using testing::word;

std::vector<TextItem> with_font(std::vector<TextItem> items, const char* font) {
  for (TextItem& item : items) item.font = font;
  return items;
}

TEST(AlignedTextThatIsNoTable, StaysProse) {
  const std::vector<std::vector<std::string>> bullets = {
      {"\u2022", "You apply to the owner for a password"}, {"\u2022", "You use the password to reach the system"},
      {"\u2022", "You forget the password"},                {"\u2022", "The owner gives you a new password"},
      {"\u2022", "You use the new password again"},        {"\u2022", "You forget the password"},
      {"\u2022", "No identity proofing at all"}};
  const std::vector<std::vector<std::string>> numbered = {
      {"1.", "Risk assessment using a standard tool,"}, {"2.", "The office determines the required level"},
      {"3.", "The standard translates that level to"},   {"", "credential technology"},
      {"4.", "Each agency maps its own policy"},         {"5.", "Audits check the mapping every year"}};
  const std::vector<std::vector<std::string>> listing = {
      {"mov edx,", "ebx(748)", "// load", "primes from", "the trace"},
      {"mov edi(0),", "edx", "// store", "primes to", "interpreter"},
      {"mov esi,", "ebx(764)", "// load", "k from the", "trace record"},
      {"mov edi(8),", "esi", "// store", "k to", "interpreter"},
      {"and eax,", "-4", "// mask", "out object", "class tag"},
      {"cmp eax,", "Array", "// test", "whether primes", "is an array"},
      {"add esp,", "8", "// clean", "up extra", "stack space"}};
  const std::vector<std::vector<std::string>> statements = {
      {"1", "for (var i = 2;", "i < 100;", "++i) {"},
      {"2", "if (!primes[i])", "", ""},
      {"3", "continue;", "", ""},
      {"4", "for (var k = i + i;", "k < 100;", "k += i)"},
      {"5", "primes[k] = true;", "", ""},
      {"6", "}", "", ""}};
  const std::vector<std::vector<std::string>> two_columns = {
      {"the paper is structured", "as follows: in the", "next section we", "introduce the model", "and its control"},
      {"strategy presented in", "the earlier work and", "then we show how", "the robots can be", "moved as a group"},
      {"by pulses of a global", "voltage that every one", "of them receives and", "the results of the", "simulations show a"},
      {"steady gain over the", "plain method when the", "number of robots is", "large enough to form", "the wanted shapes"},
      {"finally we discuss the", "limits of the approach", "and the work that is", "left for later papers", "on this subject"}};
  const std::vector<std::vector<std::string>> garbled = {
      {"!@\t&", "3\t%\t%", "\"\t+&"}, {"-", "E\t%+?+&", "%\t%&"}, {"7", "\"\t\t+&", "!\t\t&"},
      {";", "E\t\t3\t%&", "'%\t&"},   {"9", "\"\t&", "!\t?\t&"},   {"5", "%'&", "!\t+\t&"}};
  const std::vector<std::vector<std::string>> diagram = {
      {"External", "Perceived", "Attitude", "Behavioral", "Actual"},
      {"Variables", "Usefulness", "Toward Using", "Intention to Use", "System Use"}};

  // A model diagram in small print: boxes of two- and three-line labels,
  // one box above and one below the middle row.
  std::vector<TextItem> model;
  const struct {
    const char* text;
    float x, top, width;
  } labels[] = {{"Perceived", 204.5f, 121, 30.8f},   {"Usefulness", 203.0f, 130, 33.8f}, {"(U)", 214.6f, 139, 10.8f},
                {"Attitude", 289.5f, 156, 24.7f},    {"Toward", 290.5f, 165, 24.2f},     {"Using (A)", 288.4f, 174, 28.5f},
                {"External", 123.8f, 161, 26.0f},    {"Variables", 122.3f, 170, 29.1f},  {"Behavioral", 373.1f, 156, 31.5f},
                {"Intention to", 371.2f, 165, 37.1f}, {"Use (BI)", 377.3f, 174, 24.8f},  {"Actual", 457.3f, 156, 20.5f},
                {"System", 456.0f, 165, 23.1f},      {"Use", 461.1f, 174, 12.8f},        {"Perceived", 209.0f, 203, 30.9f},
                {"Ease of Use", 206.5f, 212, 35.8f},  {"(E)", 219.6f, 221, 9.6f}};
  for (const auto& l : labels) model.push_back(word(l.text, l.x, 792.0f - l.top, 8.0f, l.width));
  // Three boxes of two-line labels side by side, a caption line below.
  std::vector<TextItem> boxes;
  const struct {
    const char* text;
    float x, top, width;
  } box_labels[] = {{"Actual System", 391.1f, 508, 49.0f},       {"System Features", 136.2f, 512, 57.0f},
                    {"User's Motivation to", 253.0f, 512, 70.5f}, {"Use", 408.3f, 520, 14.5f},
                    {"and Capabilities", 137.3f, 523, 54.9f},     {"Use System", 267.9f, 523, 40.5f},
                    {"Stimulus organism response", 127.5f, 548, 310.6f}};
  for (const auto& l : box_labels) boxes.push_back(word(l.text, l.x, 792.0f - l.top, 7.0f, l.width));

  // A lone label over the labels of the boxes below it.
  const std::vector<TextItem> under_label = grid_items({{"Usefulness", "", ""},
                                                        {"", "Attitude", "Actual"},
                                                        {"", "Toward", "System"},
                                                        {"", "Using", "Use"},
                                                        {"Perceived", "", ""},
                                                        {"Ease of Use", "", ""}},
                                                       {210, 300, 440}, 600, 9, 7.0f);
  // Lines of prose whose words happen to line up, with two lines between
  // them running across every gap.
  std::vector<TextItem> crossed = grid_items({{"the", "robots", "move", "as one"},
                                              {},
                                              {"each", "robot", "turns", "in place"},
                                              {},
                                              {"under", "a single", "global", "signal"}},
                                             {72, 160, 250, 340}, 700, 12);
  crossed.push_back(word("microelectromechanical systems (MEMS) microrobot is presented here", 72, 688, 10, 330));
  crossed.push_back(word("All these envisioned microrobotic applications rely on the combined", 72, 664, 10, 330));

  struct Case {
    const char* name;
    std::vector<TextItem> items;
  } cases[] = {
      {"a lone label over box labels", under_label},
      {"prose lines running across the columns", crossed},
      {"labels of a model diagram in small print", model},
      {"labels of boxes side by side", boxes},
      {"bulleted list", grid_items(bullets, {72, 100}, 700, 14)},
      {"numbered list with a wrapped item", grid_items(numbered, {72, 100}, 700, 14)},
      {"code listing in a fixed-pitch font", with_font(grid_items(listing, {72, 150, 230, 300, 380}, 700, 12), "ABCDEF+CMTT9")},
      {"code listing in a proportional font", grid_items(listing, {72, 150, 230, 300, 380}, 700, 12)},
      {"numbered program lines", grid_items(statements, {60, 80, 200, 300}, 700, 12)},
      {"prose cut at aligned word gaps", grid_items(two_columns, {72, 180, 310, 420, 520}, 700, 12)},
      {"text of a font without an encoding", grid_items(garbled, {72, 150, 300}, 700, 14)},
      {"labels of a diagram", grid_items(diagram, {72, 170, 270, 370, 470}, 700, 12)},
  };
  for (const Case& c : cases) EXPECT_TRUE(detect_heuristic_tables(c.items, 10.0f, false, 500.0f).empty()) << c.name;
}

// Centred headers over right-aligned figures, wider than the figures: each
// header and each figure stay in their own column.
TEST(AlignedTextThatIsNoTable, CentredColumnsKeepTheirCells) {
  std::vector<TextItem> items;
  const auto add = [&](const char* text, float x, float width, float y) { items.push_back(word(text, x, y, 10, width)); };
  add("Country", 78, 42, 687);
  add("Population (millions)", 157, 106, 687);
  add("Area (km2)", 275, 58, 687);
  add("Capital", 353, 37, 687);
  add("Official Language", 418, 86, 687);
  const struct {
    const char* country;
    float country_w;
    const char* people;
    const char* area;
    const char* capital;
    float capital_x, capital_w;
    const char* language;
    float language_x, language_w;
  } rows[] = {
      {"Austria", 32, "8.9", "83,879", "Vienna", 356, 31, "German", 444, 35},
      {"Belgium", 36, "11.5", "30,689", "Brussels", 354, 35, "Dutch, French, German", 410, 103},
      {"Czech Republic", 67, "10.7", "78,866", "Prague", 356, 31, "Czech", 449, 26},
      {"Denmark", 40, "5.8", "42,951", "Copenhagen", 345, 53, "Danish", 447, 30},
      {"Finland", 34, "5.5", "338,424", "Helsinki", 354, 35, "Finnish, Swedish", 425, 73},
  };
  float y = 670;
  for (const auto& r : rows) {
    add(r.country, 78, r.country_w, y);
    const float people_w = 4.5f * static_cast<float>(std::string(r.people).size());
    add(r.people, 219 - people_w, people_w, y);
    const float area_w = 4.6f * static_cast<float>(std::string(r.area).size());
    add(r.area, 320 - area_w, area_w, y);
    add(r.capital, r.capital_x, r.capital_w, y);
    add(r.language, r.language_x, r.language_w, y);
    y -= 12;
  }
  const auto tables = detect_heuristic_tables(items, 10.0f, false, 470.0f);
  ASSERT_EQ(tables.size(), 1u);
  const std::vector<std::vector<std::string>> expected = {
      {"Country", "Population (millions)", "Area (km2)", "Capital", "Official Language"},
      {"Austria", "8.9", "83,879", "Vienna", "German"},
      {"Belgium", "11.5", "30,689", "Brussels", "Dutch, French, German"},
      {"Czech Republic", "10.7", "78,866", "Prague", "Czech"},
      {"Denmark", "5.8", "42,951", "Copenhagen", "Danish"},
      {"Finland", "5.5", "338,424", "Helsinki", "Finnish, Swedish"}};
  EXPECT_EQ(tables[0].cells, expected);
  EXPECT_EQ(tables[0].item_indices.size(), items.size());
}

// A caption and two columns of prose set right under the table run across its
// columns: they stay out of it, and their items stay with the prose.
TEST(AlignedTextThatIsNoTable, ProseBelowATableStaysOut) {
  const std::vector<std::vector<std::string>> rows = {
      {"Benchmark", "Loops", "Trees", "Traces", "Speedup"}, {"3d-cube", "25", "27", "29", "2.20x"},
      {"3d-morph", "5", "8", "8", "2.86x"},                 {"access-nbody", "8", "16", "18", "4.19x"},
      {"crypto-md5", "4", "4", "5", "2.30x"},               {"string-fasta", "5", "11", "15", "1.49x"}};
  std::vector<TextItem> items = grid_items(rows, {72, 200, 260, 320, 400}, 700, 11);
  const std::size_t table_items = items.size();
  items.push_back(word("Figure 13. Detailed trace recording statistics for the benchmark set.", 150, 634, 10, 285));
  // Two columns of prose below it, lined up as well as any table.
  const char* const left[] = {"mean). We exclude one benchmark from the", "following calculations, because most of",
                              "its time is spent in the regular expression"};
  const char* const right[] = {"fastest available inline threaded interpreter", "on 9 of 26 benchmarks. Trace optimization",
                               "for dynamic languages. The closest area of"};
  for (int line = 0; line < 3; ++line) {
    const float y = 620.0f - 12.0f * static_cast<float>(line);
    items.push_back(word(left[line], 54, y, 10, 239));
    items.push_back(word(right[line], 310, y, 10, 239));
  }
  const auto tables = detect_heuristic_tables(items, 10.0f, false, 470.0f);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].cells, rows);
  for (const std::size_t i : tables[0].item_indices) EXPECT_LT(i, table_items);
}

}  // namespace
}  // namespace morvath
