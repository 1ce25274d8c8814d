#pragma once
// The text state the page and form interpreters both keep, and the text
// operators that act on it alone, dispatched in one place for both.

#include <optional>
#include <string_view>

#include "content/content_geometry.h"
#include "content/content_tokenizer.h"
#include "content/text_showing.h"

namespace morvath::content {

// Saved and restored with the graphics state by q and Q.
struct TextState {
  FontRef font;
  float font_size = 12;
  float char_spacing = 0;
  float word_spacing = 0;
  float leading = 0;
};

// Where a text operator acts: the state, the text and line matrices and
// whether a text object is open.
struct TextTarget {
  TextState& state;
  TextCursor& cursor;
  bool& in_text;
};

// A number operand, or `fallback` for a missing one or another kind.
float operand_number_or(const OperationList& list, const Operation& op, std::size_t i, float fallback);

// BT, ET, Tf, TL, Tc, Tw, Td, TD, Tm and T* on `target`; false for any other
// operator, which the caller dispatches itself. A Tf without a number
// operand sets `tf_size_default` when given, else leaves the size.
bool apply_text_operator(std::string_view name, const OperationList& list, const Operation& op,
                         const PreparedFonts& fonts, const TextTarget& target,
                         std::optional<float> tf_size_default);

}  // namespace morvath::content
