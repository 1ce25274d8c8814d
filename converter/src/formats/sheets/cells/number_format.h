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
};

struct TextSection {
  std::vector<FormatToken> tokens;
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
