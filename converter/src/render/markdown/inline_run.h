#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/document.h"
#include "render/markdown/escape.h"

namespace converter::md {

// One flat unit of inline output. The text of a single Text inline is read
// in place (ext); merged text lives in the arena of the call that built the
// runs. The other kinds point into the document.
struct InlineRun {
  enum class Kind : std::uint8_t { Text, Link, Image, Bookmark, FootnoteRef, LineBreak, Math, Checkbox };
  Kind kind = Kind::Text;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  bool code = false;
  const char* ext = nullptr;  // text outside the arena, when set
  std::size_t text_off = 0;
  std::size_t text_len = 0;
  const Inline* node = nullptr;
  std::string_view math;  // trimmed LaTeX
  CloserFlags following;    // closer flags of every later run, once computed
  bool closers_known = false;
  CloserPositions closers;  // plain Text: its own closer runs, when known

  bool has_emphasis() const { return bold || italic || strike || code; }
};

}  // namespace converter::md
