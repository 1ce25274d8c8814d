#pragma once
// A compact text form of block trees for the readers' tests, in one
// notation with small variations per suite.

#include <string>
#include <vector>

#include "model/document.h"

namespace test_notation {

// P(...), H2(...) (H2#anchor(...) with heading anchors), L1@3[item; item]
// (list styles: the bullet, then 1 a A i I; <label>), T1[cell|cell / ^|cell]
// with {cols x rows} spans, Q[...], C(...), HR, and display math as
// <display_math>(latex).
struct BlockNotation {
  std::string (*inlines)(const std::vector<converter::Inline>&);
  bool heading_anchors = false;
  char bullet = '-';
  const char* display_math = "DM";
};

std::string describe_block(const converter::Block& block, const BlockNotation& notation);
// Blocks separated by single spaces.
std::string describe_blocks(const std::vector<converter::Block>& blocks, const BlockNotation& notation);

}  // namespace test_notation
