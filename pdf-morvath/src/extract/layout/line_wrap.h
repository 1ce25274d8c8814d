#pragma once
// Whether one line of running text wraps into the next: the test that tells
// lines cut from a paragraph apart from cells, labels and headings.

#include <optional>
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
// Section numbers, list numbers and numbered code lines carry on nothing,
// nor does an item mark ("a)", "2003.") after a lead-in's ':'.
bool line_runs_on(std::string_view upper, std::string_view lower);

// A line as the wrap test reads it: its text and where it stands.
struct WrapLine {
  std::string_view text;
  float left = 0;
  float right = 0;
  // The width of the line's first word.
  float first_word = 0;
  float size = 0;
  // The engine takes the line's start for an item mark ("- 5", "(a)",
  // "1.5", "U.S."), beyond the number and letter marks this test knows.
  bool marked = false;
  // The line opens with a number closed by '.' or ')' drawn as a piece of
  // its own ("2.2.1." then "OL 2.2.1"): a mark, even where it touches the
  // text after it, never a figure or an abbreviation.
  bool mark_apart = false;
};

// Where the lower line stands against the upper one.
enum class WrapStep : unsigned char {
  // right under it, in the same column
  NextLine,
  // right under the paragraph's first line, which may be indented
  AfterFirstLine,
  // at the head of the next column or page
  NextColumn,
  // under a list item's line, at the edge its wrapped lines keep
  UnderItem,
};

// Where `upper` ends against `right_edge`, the right edge of its measure:
// short of it by more than `lower`'s first word (the word would have
// fitted), within that word of it (full: type broke the line), or past it
// (the widest of lines that need not be full, such as a lead-in over its
// items).
enum class Reach : unsigned char { Short, Full, Past };
Reach reach(const WrapLine& upper, const WrapLine& lower, float right_edge);

// Whether type broke `upper` and set the rest on `lower`. An unmarked lower
// line carries on where its words run on (line_runs_on). A lower line that
// opens with an item mark ("1. Open", "2) the", "a) keep", "2003. As",
// "1.1 Background", or `marked`) carries on only where the geometry shows
// the break: `upper` leaves its sentence open and reaches `right_edge`, the
// right edge of its measure (it ends within the lower line's first word of
// that edge: short of it the word would have fitted), and `lower` starts at
// the paragraph's left edge (the caller has placed a line under an item at
// the item's edge). Without an edge nothing shows the break. A mark inside
// a word ("1.5 litres", "2.0,", "U.S."), unless drawn apart (`mark_apart`),
// needs no edge: such a line goes on wherever the sentence is open and the
// lower line keeps the paragraph's edge.
bool line_wraps(const WrapLine& upper, const WrapLine& lower, std::optional<float> right_edge, WrapStep step);

}  // namespace morvath
