#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace converter::md {

// Reserves the output text, ready for filling: first-touch page faults can
// cost more than the writing itself.
void reserve_output(std::string& out, std::size_t bytes);

// How far the writer's buffers may grow: what the conversion's output
// budget has left. Buffers are checked as blocks and table rows are
// written; once one has grown past the room the writer writes nothing
// more and the conversion fails.
class OutputRoom {
 public:
  void set(std::uint64_t bytes) { room_ = bytes; }
  std::uint64_t room() const { return room_; }

  // False from the first buffer longer than the room on.
  bool fits(std::size_t buffer_bytes) {
    if (buffer_bytes > room_ && !full_) {
      full_ = true;
      wanted_ = buffer_bytes;
    }
    return !full_;
  }
  bool full() const { return full_; }
  // The size of the buffer that did not fit.
  std::uint64_t wanted() const { return wanted_; }

 private:
  std::uint64_t room_ = ~std::uint64_t{0};
  std::uint64_t wanted_ = 0;
  bool full_ = false;
};

}  // namespace converter::md
