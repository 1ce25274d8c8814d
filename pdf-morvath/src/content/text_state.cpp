#include "content/text_state.h"

namespace morvath::content {

float operand_number_or(const OperationList& list, const Operation& op, std::size_t i, float fallback) {
  float v = fallback;
  if (i < op.operand_count && list.operand(op, i).number(v)) return v;
  return fallback;
}

bool apply_text_operator(std::string_view name, const OperationList& list, const Operation& op,
                         const PreparedFonts& fonts, const TextTarget& target,
                         std::optional<float> tf_size_default) {
  if (name.empty() || (name[0] != 'T' && name != "BT" && name != "ET")) return false;
  const std::size_t n = op.operand_count;
  const auto number = [&](std::size_t i, float fallback) { return operand_number_or(list, op, i, fallback); };
  TextState& state = target.state;
  TextCursor& cursor = target.cursor;
  if (name == "BT") {
    cursor.text = cursor.line = Matrix{};
    target.in_text = true;
  } else if (name == "ET") {
    target.in_text = false;
  } else if (name == "Tf") {
    if (n < 2) return true;
    const Operand& font = list.operand(op, 0);
    if (font.kind == OperandKind::Name) state.font = select_font(list.bytes(font), fonts);
    state.font_size = number(1, tf_size_default.value_or(state.font_size));
  } else if (name == "TL") {
    if (n >= 1) state.leading = number(0, state.leading);
  } else if (name == "Tc") {
    if (n >= 1) state.char_spacing = number(0, state.char_spacing);
  } else if (name == "Tw") {
    if (n >= 1) state.word_spacing = number(0, state.word_spacing);
  } else if (name == "Td" || name == "TD") {
    if (n < 2) return true;
    cursor.move(number(0, 0), number(1, 0));
    if (name == "TD") state.leading = -number(1, 0);
  } else if (name == "Tm") {
    if (n < 6) return true;
    cursor.line = cursor.text =
        Matrix{number(0, 1), number(1, 0), number(2, 0), number(3, 1), number(4, 0), number(5, 0)};
  } else if (name == "T*") {
    cursor.next_line(state.leading, state.font_size);
  } else {
    return false;
  }
  return true;
}

}  // namespace morvath::content
