#pragma once
// Whether one line of running text wraps into the next: the test that tells
// lines cut from a paragraph apart from cells, labels and headings.

#include <string_view>

namespace morvath {

// `upper` holds two words or more and stops short of a sentence's end (no
// '.', '!' or '?', closing quotes and brackets aside), and `lower` goes on
// with it:
// - in lower case, after a line with a lower-case word;
// - with a figure of three digits or more after a lower-case word
//   ("measured in" then "1917.");
// - with a number and a lower-case word after a capitalised one
//   ("Sentence" then "26: the", "Figure" then "3 shows").
// Section numbers, list numbers and numbered code lines carry on nothing.
bool line_runs_on(std::string_view upper, std::string_view lower);

}  // namespace morvath
