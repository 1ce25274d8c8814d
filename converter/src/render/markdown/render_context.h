#pragma once
// What the block, inline and table writers need to know about the whole
// document, plus reusable scratch space for one render_markdown call.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/markdown/inline_run.h"
#include "render/markdown/line_prefixes.h"
#include "render/markdown/output_buffer.h"
#include "render/markdown/render_limits.h"

namespace converter {

struct AnchorEntry {
  std::string slug;
  bool emit_anchor = false;  // a linked bookmark that no heading took: written as <a id>
};

// Keys borrow from the Document being written.
struct RenderContext {
  std::unordered_map<std::string_view, std::uint64_t> footnote_numbers;
  std::unordered_map<std::string_view, AnchorEntry> anchors;
};

namespace md {

// Scratch buffers handed out in stack order and kept for reuse, so that
// rendering does not allocate per block.
class RenderState {
 public:
  explicit RenderState(const RenderContext& ctx) : ctx_(ctx) {}
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;

  const RenderContext& ctx() const { return ctx_; }

  std::string& take_buffer() {
    if (buffers_used_ == buffers_.size()) buffers_.emplace_back();
    std::string& b = buffers_[buffers_used_++];
    b.clear();
    return b;
  }
  void give_back_buffer() { --buffers_used_; }

  std::vector<InlineRun>& take_runs();
  void give_back_runs() { --runs_used_; }

  // Returns false (and leaves the depth unchanged) when the limit is reached.
  bool enter() {
    if (depth_ >= max_render_depth) return false;
    ++depth_;
    return true;
  }
  void leave() { --depth_; }

  // The quotes and list items around the block being written.
  LinePrefixes lines;

  // A list item whose marker is written and whose first block is not yet:
  // the first block that writes something takes the label.
  struct ItemOpening {
    std::string_view label;          // what follows the marker's "- " on a paragraph's line ("a. ")
    std::string_view heading_label;  // the label in the heading the item opens with, if it does
    bool after_dash = false;         // the line holds only "- " so far
  };
  std::optional<ItemOpening> item_opening;

  // Per-link results that nested links would otherwise recompute once per
  // enclosing level.
  std::unordered_map<const void*, CloserFlags> link_closers;
  std::unordered_map<const void*, bool> link_backticks;

  OutputRoom output_room;

 private:
  const RenderContext& ctx_;
  std::deque<std::string> buffers_;
  std::size_t buffers_used_ = 0;
  std::deque<std::vector<InlineRun>> runs_;
  std::size_t runs_used_ = 0;
  unsigned depth_ = 0;
};

class BufferLease {
 public:
  explicit BufferLease(RenderState& st) : st_(st), buf_(st.take_buffer()) {}
  ~BufferLease() { st_.give_back_buffer(); }
  BufferLease(const BufferLease&) = delete;
  BufferLease& operator=(const BufferLease&) = delete;
  std::string& get() { return buf_; }

 private:
  RenderState& st_;
  std::string& buf_;
};

class DepthGuard {
 public:
  explicit DepthGuard(RenderState& st) : st_(st), ok_(st.enter()) {}
  ~DepthGuard() {
    if (ok_) st_.leave();
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  RenderState& st_;
  bool ok_;
};

}  // namespace md
}  // namespace converter
