/*
 * Gathers a paragraph's inlines. Characters collect in pending_ until the flags change or another
 * inline arrives, and flush_run then turns them into a Text. Fields form a stack of frames: text
 * before the separator becomes the instruction, and what comes after it becomes the result.
 * field_end passes both to parse_field_instruction and places what comes back in the enclosing
 * frame or in the paragraph. Text and links are charged to the budget, and take closes everything.
 */
#include "formats/doc/paragraph_builder.h"

#include <iterator>
#include <utility>

#include "base/text/utf8.h"
#include "builders/fields.h"

namespace converter {

void DocParagraphBuilder::append_text(char32_t c, TextFlags flags) {
  if (flags != run_flags_) {
    flush_run();
    run_flags_ = flags;
  }
  kolvex::append_utf8(pending_, c);
}

void DocParagraphBuilder::flush_run() {
  if (pending_.empty()) return;
  std::string text = clean_text(pending_);
  pending_.clear();
  // Text before a field's separator goes into its instruction and is not charged to the budget.
  if (!fields_.empty() && !fields_.back().separated) {
    fields_.back().instruction += text;
    return;
  }
  Text run{std::move(text), run_flags_.bold == flag_on, run_flags_.italic == flag_on, run_flags_.strike == flag_on,
           run_flags_.code == flag_on};
  Inline x{std::move(run)};
  // A run the budget refuses is dropped.
  if (!budget_->add(inline_output_bytes(x), "text")) return;
  if (fields_.empty()) {
    inlines_.push_back(std::move(x));
  } else {
    fields_.back().result.push_back(std::move(x));
  }
}

void DocParagraphBuilder::place(Inline x) {
  if (fields_.empty()) {
    inlines_.push_back(std::move(x));
  } else if (fields_.back().separated) {
    fields_.back().result.push_back(std::move(x));
  }
}

void DocParagraphBuilder::push_inline(Inline x) {
  flush_run();
  place(std::move(x));
}

void DocParagraphBuilder::field_begin() {
  flush_run();
  if (fields_.size() >= doc_max_open_fields) {
    ++uncounted_fields_;
    return;
  }
  fields_.emplace_back();
}

void DocParagraphBuilder::field_separator() {
  flush_run();
  // A separator met while fields beyond the limit are open belongs to one of them.
  if (uncounted_fields_ > 0 || fields_.empty()) return;
  fields_.back().separated = true;
}

void DocParagraphBuilder::field_end() {
  flush_run();
  if (uncounted_fields_ > 0) {
    --uncounted_fields_;
    return;
  }
  if (fields_.empty()) return;
  Frame frame = std::move(fields_.back());
  fields_.pop_back();
  for (Inline& x : parse_field_instruction(frame.instruction, std::move(frame.result))) {
    if (auto* link = std::get_if<Link>(&x)) {
      // Link content passes through unwrap_links before it is charged; a refused link is dropped.
      unwrap_links(link->content);
      if (!budget_->add(inline_output_bytes(x), "link targets")) continue;
    }
    place(std::move(x));
  }
}

std::vector<Inline> DocParagraphBuilder::take() {
  flush_run();
  // Zeroed first so that each field_end call below closes a real frame.
  uncounted_fields_ = 0;
  while (!fields_.empty()) field_end();
  run_flags_ = TextFlags{};
  // Handed over at their exact size; the working vector keeps its room for
  // the next paragraph, so long documents grow no slack.
  std::vector<Inline> out(std::make_move_iterator(inlines_.begin()), std::make_move_iterator(inlines_.end()));
  inlines_.clear();
  return out;
}

}  // namespace converter
