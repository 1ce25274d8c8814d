#pragma once
// Character tests of the Markdown writer on top of the base text helpers.

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace converter::md {

inline bool is_ascii_punct(char32_t cp) {
  return (cp >= 0x21 && cp <= 0x2F) || (cp >= 0x3A && cp <= 0x40) || (cp >= 0x5B && cp <= 0x60) ||
         (cp >= 0x7B && cp <= 0x7E);
}

}  // namespace converter::md
