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
  const std::size_t n = op.operand_count;
  const auto number = [&](std::size_t i, float fallback) { return operand_number_or(list, op, i, fallback); };
  TextState& state = target.state;
  TextCursor& cursor = target.cursor;
  switch (operator_key(name)) {
    case operator_key("BT"):
      cursor.text = cursor.line = Matrix{};
      target.in_text = true;
      break;
    case operator_key("ET"):
      target.in_text = false;
      break;
    case operator_key("Tf"): {
      if (n < 2) return true;
      const Operand& font = list.operand(op, 0);
      if (font.kind == OperandKind::Name) state.font = select_font(list.bytes(font), fonts);
      state.font_size = number(1, tf_size_default.value_or(state.font_size));
      break;
    }
    case operator_key("TL"):
      if (n >= 1) state.leading = number(0, state.leading);
      break;
    case operator_key("Tc"):
      if (n >= 1) state.char_spacing = number(0, state.char_spacing);
      break;
    case operator_key("Tw"):
      if (n >= 1) state.word_spacing = number(0, state.word_spacing);
      break;
    case operator_key("Td"):
    case operator_key("TD"):
      if (n < 2) return true;
      cursor.move(number(0, 0), number(1, 0));
      if (name == "TD") state.leading = -number(1, 0);
      break;
    case operator_key("Tm"):
      if (n < 6) return true;
      cursor.line = cursor.text =
          Matrix{number(0, 1), number(1, 0), number(2, 0), number(3, 1), number(4, 0), number(5, 0)};
      break;
    case operator_key("T*"):
      cursor.next_line(state.leading, state.font_size);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace morvath::content
