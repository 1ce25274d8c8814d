/*
 * Sorts word-processor paragraph styles into Quote, Code or None and merges runs of same-styled
 * paragraphs into one block. push_styled_paragraph adds each paragraph to the grouper's pending
 * run and first flushes that run whenever the style changes or a None paragraph arrives.
 * flush_block_style turns the run into a Quote of the kept paragraphs, or a Code block of the
 * joined lines, then returns to Idle. The last run stays in the grouper until the caller flushes
 * it.
 */
#include "builders/block_style.h"

#include <algorithm>
#include <utility>

#include "model/inlines.h"

namespace converter {

// "Intense_20_Quote" becomes "Intense Quote", then "intense quote" after trimming and ASCII
// lowering, and maps to Quote.
BlockStyle block_style_from_style_name(std::string_view style_name) {
  // OpenDocument writes spaces in style names as "_20_".
  std::string name;
  name.reserve(style_name.size());
  for (std::size_t i = 0; i < style_name.size();) {
    // compare with a count of 4 reads a shorter tail near the end, so a partial "_20" at the end
    // is copied as it stands.
    if (style_name.compare(i, 4, "_20_") == 0) {
      name += ' ';
      i += 4;
    } else {
      name += style_name[i++];
    }
  }
  std::string key(trim_white_space(name));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (key == "quote" || key == "intense quote" || key == "block text" || key == "quotations") {
    return BlockStyle::Quote;
  }
  if (key == "source code" || key == "html preformatted" || key == "preformatted text") return BlockStyle::Code;
  return BlockStyle::None;
}

void push_styled_paragraph(BlockStyleGrouper& grouper, BlockStyle style, std::vector<Inline> inlines,
                           std::vector<Block>& target) {
  if (style == BlockStyle::None) {
    flush_block_style(grouper, target);
    target.push_back(Paragraph{std::move(inlines)});
    return;
  }
  const auto kind = style == BlockStyle::Quote ? BlockStyleGrouper::State::Quote : BlockStyleGrouper::State::Code;
  if (grouper.state_ != kind) {
    flush_block_style(grouper, target);
    grouper.state_ = kind;
  }
  if (kind == BlockStyleGrouper::State::Quote) {
    // Quote paragraphs whose inlines are all blank are dropped. A run made only of such paragraphs
    // produces no Quote at all.
    const bool shows = std::any_of(inlines.begin(), inlines.end(), [](const Inline& in) { return !inlines_blank(in); });
    if (shows) grouper.paragraphs_.push_back(Paragraph{std::move(inlines)});
    return;
  }
  // A code paragraph keeps only its plain text, one line per paragraph, so inline formatting is
  // lost.
  std::string line;
  inlines_plain_text(inlines, line);
  grouper.lines_.push_back(std::move(line));
}

void flush_block_style(BlockStyleGrouper& grouper, std::vector<Block>& target) {
  if (grouper.state_ == BlockStyleGrouper::State::Quote && !grouper.paragraphs_.empty()) {
    target.push_back(Quote{std::move(grouper.paragraphs_)});
  } else if (grouper.state_ == BlockStyleGrouper::State::Code) {
    auto& lines = grouper.lines_;
    const auto shows = [](const std::string& l) { return !trim_white_space(l).empty(); };
    const auto first = std::find_if(lines.begin(), lines.end(), shows);
    if (first != lines.end()) {
      // Blank lines are trimmed at both ends but kept inside. For example, "", "x", "", "y", " "
      // gives "x\n\ny", and an all-blank run emits nothing.
      const auto last = std::find_if(lines.rbegin(), lines.rend(), shows).base();
      std::string text;
      for (auto it = first; it != last; ++it) {
        if (it != first) text += '\n';
        text += *it;
      }
      target.push_back(Code{std::move(text), std::nullopt});
    }
  }
  // Clearing runs in every state and also restores paragraphs_ after it was moved from.
  grouper.paragraphs_.clear();
  grouper.lines_.clear();
  grouper.state_ = BlockStyleGrouper::State::Idle;
}

}  // namespace converter
