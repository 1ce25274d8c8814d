#pragma once
// The inlines of one paragraph as its characters arrive: text runs with
// their flags, and fields whose code is read as an instruction and whose
// result stands in for them.

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/inlines.h"
#include "model/output_budget.h"

namespace converter {

// Fields open at once; deeper ones are only counted, so that each field's
// end moves its result through a bounded number of frames.
inline constexpr std::size_t doc_max_open_fields = 64;

class DocParagraphBuilder {
 public:
  explicit DocParagraphBuilder(OutputBudget& budget) : budget_(&budget) {}

  // Printable text with its run flags; a change of flags ends the run.
  void append_text(char32_t c, TextFlags flags);
  void flush_run();
  void push_inline(Inline x);
  void field_begin();
  void field_separator();
  void field_end();

  // Ends every open field and hands over the inlines; the builder starts
  // afresh.
  std::vector<Inline> take();

 private:
  struct Frame {
    std::string instruction;
    std::vector<Inline> result;
    bool separated = false;
  };
  void place(Inline x);

  OutputBudget* budget_;
  std::vector<Inline> inlines_;
  std::vector<Frame> fields_;
  std::uint64_t uncounted_fields_ = 0;  // begun beyond doc_max_open_fields, not yet ended
  std::string pending_;
  TextFlags run_flags_{};
};

}  // namespace converter
