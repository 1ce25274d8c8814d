// Script blocks: each block's first and last code point and its neighbours.
#include <gtest/gtest.h>

#include "base/text/script.h"

namespace {

TEST(Script, BlockEdges) {
  struct Case {
    char32_t c;
    bool wide;
    bool rtl;
    bool presentation;
  } cases[] = {
      {U'a', false, false, false},      {0x058F, false, false, false},    {0x0590, false, true, false},
      {0x05D0, false, true, false},     {0x0627, false, true, false},     {0x085F, false, true, false},
      {0x0860, false, false, false},    {0x089F, false, false, false},    {0x08A0, false, true, false},
      {0x08FF, false, true, false},     {0x0900, false, false, false},    {0x10FF, false, false, false},
      {0x1100, true, false, false},     {0x11FF, true, false, false},     {0x1200, false, false, false},
      {0x2FFF, false, false, false},    {0x3000, true, false, false},     {0x3042, true, false, false},
      {0x30FF, true, false, false},     {0x3100, false, false, false},    {0x312F, false, false, false},
      {0x3130, true, false, false},     {0x318F, true, false, false},     {0x3190, false, false, false},
      {0x3400, false, false, false},    {0x4DFF, false, false, false},    {0x4E00, true, false, false},
      {0x9FFF, true, false, false},     {0xA000, false, false, false},    {0xABFF, false, false, false},
      {0xAC00, true, false, false},     {0xD7AF, true, false, false},     {0xD7B0, false, false, false},
      {0xF8FF, false, false, false},    {0xF900, true, false, false},     {0xFAFF, true, false, false},
      {0xFB00, false, false, false},    {0xFB1C, false, false, false},    {0xFB1D, false, true, false},
      {0xFB4F, false, true, false},     {0xFB50, false, true, true},      {0xFDFF, false, true, true},
      {0xFE00, false, false, false},    {0xFE6F, false, false, false},    {0xFE70, false, true, true},
      {0xFEFE, false, true, true},      {0xFEFF, false, true, false},     {0xFF00, true, false, false},
      {0xFFEF, true, false, false},     {0xFFF0, false, false, false},    {0x20000, false, false, false},
      {0x10FFFF, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kolvex::is_wide_east_asian(c.c), c.wide) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(kolvex::is_right_to_left(c.c), c.rtl) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(kolvex::is_arabic_presentation_form(c.c), c.presentation) << std::hex << static_cast<unsigned>(c.c);
  }
}

}  // namespace
