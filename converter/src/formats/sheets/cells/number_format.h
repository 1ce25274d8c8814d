#pragma once
// A parsed workbook number format: up to four sections (positive, negative,
// zero, text), each one kind of rendering. Built once per format id of a
// workbook and shared, immutable, by every cell format that names the id.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace converter {

enum class ConditionOp : std::uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

struct SectionCondition {
  ConditionOp op = ConditionOp::Less;
  double threshold = 0;
};

enum class DigitPart : std::uint8_t { Integer, Decimal, Exponent, Numerator, Denominator };

struct FormatToken {
  enum class Kind : std::uint8_t {
    Digit,
    DecimalPoint,
    Percent,
    Literal,
    DigitRun,  // parsing only
    Comma,     // parsing only
    ExponentMark,
    Slash,
    TextPlaceholder,
    Space,
  };
  Kind kind = Kind::Literal;
  char placeholder = '0';  // Digit: '0', '#' or '?'
  DigitPart part = DigitPart::Integer;
  bool plus = false;  // ExponentMark: written "E+"
  std::string text;   // Literal, DigitRun

  bool operator==(const FormatToken&) const = default;
};

struct GeneralSection {
  std::string prefix;
  std::string suffix;
};

struct DateTimeSection {
  bool has_date = false;
  bool has_time = false;
  bool elapsed = false;
};

// The placeholders of one digit part in token order, with the places of
// those that write a fill ('0' and '?'), so a run of '#' costs nothing.
struct PartPlaceholders {
  std::string chars;
  std::vector<std::uint32_t> filled;
};

// One step of a section's rendering: the tokens grouped once per format, so
// a cell walks steps that write something rather than every placeholder.
struct RenderStep {
  enum class Kind : std::uint8_t { Digits, Text, DecimalPoint, ExponentMark, Slash };
  Kind kind = Kind::Text;
  DigitPart part = DigitPart::Integer;
  bool plus = false;         // ExponentMark
  std::uint32_t begin = 0;   // Digits: placeholders [begin, end) of the part
  std::uint32_t end = 0;
  std::string text;          // Text
};

struct NumberSection {
  std::vector<FormatToken> tokens;
  std::optional<std::uint64_t> fixed_denominator;
  std::uint32_t integer_digits = 0;
  std::uint32_t decimal_digits = 0;
  std::uint32_t numerator_digits = 0;
  std::uint32_t denominator_digits = 0;
  std::uint32_t scale_commas = 0;
  std::uint32_t percent_count = 0;
  bool thousands = false;
  bool scientific = false;

  // Filled by the parser from `tokens`.
  PartPlaceholders placeholders[5];  // by DigitPart
  std::vector<RenderStep> steps;
  std::vector<RenderStep> hidden_steps;  // a fraction whose fraction part is hidden
  std::uint32_t forced_decimals = 0;     // 1 + the place of the last '0' decimal placeholder
  bool decimal_question = false;         // a '?' among the decimal placeholders
};

struct TextSection {
  std::vector<FormatToken> tokens;  // no empty literal

  // Filled by the parser: what the section writes besides the cell's text,
  // and how many times it writes the text.
  std::string without_text;
  std::uint64_t text_placeholders = 0;
};

struct FormatSection {
  std::optional<SectionCondition> condition;
  std::variant<GeneralSection, DateTimeSection, NumberSection, TextSection> kind;
};

struct NumberFormat {
  std::vector<FormatSection> sections;  // 1 to 4
};

using SharedNumberFormat = std::shared_ptr<const NumberFormat>;

// A workbook's own format codes by id.
using CustomFormats = std::unordered_map<std::uint32_t, std::string>;

}  // namespace converter
