#pragma once
// The bytes one conversion may produce. A document can name one thing many
// times (a chart drawn on every page, a list label on every item, a link
// target shared by every link) and a reader that copies it at each use
// turns a few kilobytes into gigabytes. Readers charge what they put into
// the document where that can happen, the writer charges its Markdown, and
// past the limit the conversion stops with ResourceLimit max_output_bytes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion_limits.h"
#include "convert_error.h"
#include "model/document.h"

namespace converter {

// What one block, inline or table cell costs beyond its text, about the
// size of its record in the document. Without it a million one-letter
// paragraphs would pass as a megabyte.
inline constexpr std::uint64_t output_item_bytes = 64;

class OutputBudget {
 public:
  explicit OutputBudget(std::uint64_t limit) : limit_(limit) {}
  OutputBudget(const OutputBudget&) = delete;
  OutputBudget& operator=(const OutputBudget&) = delete;

  // The budget of a conversion whose input has that many bytes.
  static OutputBudget for_input(std::uint64_t input_bytes) {
    return OutputBudget(limits::max_output_bytes(input_bytes));
  }
  // A budget of the same size for the record bytes a reader walks, repeats
  // included: past it the error is ResourceLimit max_read_bytes.
  static OutputBudget reading_for_input(std::uint64_t input_bytes) {
    return OutputBudget(limits::max_output_bytes(input_bytes), true);
  }
  // For code that runs without an input to scale by.
  static constexpr std::uint64_t unlimited = ~std::uint64_t{0};

  // Counts the bytes; false once the total has passed the limit, and from
  // then on at every call. The caller then leaves the content out: the
  // conversion is failing, and status() says why. `producing` names what
  // was being made, e.g. "list labels"; it must outlive the budget.
  bool add(std::uint64_t bytes, std::string_view producing) {
    if (exhausted_) return false;
    if (bytes > limit_ - used_) return breach(producing);
    used_ += bytes;
    return true;
  }
  // add, with the failure as a value.
  Result<void> charge(std::uint64_t bytes, std::string_view producing) {
    if (add(bytes, producing)) return {};
    return status();
  }
  // ResourceLimit max_output_bytes (max_read_bytes for a reading budget)
  // once the limit has been passed.
  Result<void> status() const;

  bool exhausted() const { return exhausted_; }
  std::uint64_t used() const { return used_; }
  std::uint64_t limit() const { return limit_; }
  std::uint64_t remaining() const { return exhausted_ ? 0 : limit_ - used_; }

 private:
  OutputBudget(std::uint64_t limit, bool reading) : limit_(limit), reading_(reading) {}
  bool breach(std::string_view producing);

  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  std::string_view producing_;
  bool exhausted_ = false;
  bool reading_ = false;
};

// The charge of one inline: its own text (a link's target; the link's
// content is charged as it is built) and output_item_bytes.
std::uint64_t inline_output_bytes(const Inline& in);

// The charge of the blocks and everything inside them, for content that is
// copied whole, such as a part's blocks placed at each of its references.
std::uint64_t blocks_output_bytes(const std::vector<Block>& blocks);

}  // namespace converter
