#pragma once
// Quote and code passages of word processors, marked by paragraph style
// names, grouped into one Quote or Code block per run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace converter {

enum class BlockStyle : std::uint8_t { Quote = 0, Code = 1, None = 2 };

BlockStyle block_style_from_style_name(std::string_view style_name);

class BlockStyleGrouper {
 public:
  enum class State : std::uint8_t { Idle, Quote, Code };
  State state() const { return state_; }

 private:
  friend void push_styled_paragraph(BlockStyleGrouper&, BlockStyle, std::vector<Inline>, std::vector<Block>&);
  friend void flush_block_style(BlockStyleGrouper&, std::vector<Block>&);

  State state_ = State::Idle;
  std::vector<Block> paragraphs_;  // Quote: the kept paragraphs
  std::vector<std::string> lines_;  // Code: one line per paragraph
};

// Adds a Quote or Code paragraph to the pending run; a change of style first
// flushes the run into `target`. A None paragraph flushes the run and goes
// into `target` as an ordinary paragraph.
void push_styled_paragraph(BlockStyleGrouper& grouper, BlockStyle style, std::vector<Inline> inlines,
                           std::vector<Block>& target);

// Emits the pending run, if any, into `target` and returns to Idle.
void flush_block_style(BlockStyleGrouper& grouper, std::vector<Block>& target);

}  // namespace converter
