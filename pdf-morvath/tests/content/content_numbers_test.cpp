#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "content/content_tokenizer.h"

namespace {

using morvath::content::OperandKind;
using morvath::content::TokenizeOutcome;
using morvath::content::tokenize_content;

// The float a full decimal conversion gives, the forms PDF allows written
// out first (".5", "-.5", "5.").
float reference(std::string t) {
  if (t[0] == '+') t.erase(0, 1);
  if (t.size() > 1 && t[0] == '-' && t[1] == '.') t.insert(1, "0");
  if (t[0] == '.') t.insert(0, "0");
  if (t.back() == '.') t.pop_back();
  double value = 0;
  std::from_chars(t.data(), t.data() + t.size(), value);
  return static_cast<float>(value);
}

// Reals read to the same bits as a full conversion: short ones, ones that
// round halfway cases, ones of exactly 15 and 16 digits, zeros with signs.
TEST(ContentNumbers, RealsMatchAFullConversionToTheBit) {
  const std::string tokens[] = {
      "0.5",  "-.5", "5.", ".5", "-0.0", "0.0", "+1.25", "0.1", "0.3", "-2.675", "3.14159265358979",
      "123456789012.345", "1234567890123.456", "99999999999999.9", "000.000001", "0.000000000000001",
      "16777217.0", "16777219.5", "0.0000000000000000000001", "-7.", "1.0000000000000002",
  };
  std::string content;
  for (const std::string& t : tokens) content += t + " ";
  content += "Tz";
  const TokenizeOutcome outcome = tokenize_content(kolvex::as_bytes(content));
  ASSERT_EQ(outcome.kind, TokenizeOutcome::Kind::Operations);
  ASSERT_EQ(outcome.operations.size(), 1u);
  const auto& op = outcome.operations[0];
  ASSERT_EQ(op.operand_count, std::size(tokens));
  for (std::size_t i = 0; i < std::size(tokens); ++i) {
    const auto& operand = outcome.operations.operand(op, i);
    ASSERT_EQ(operand.kind, OperandKind::Real) << tokens[i];
    EXPECT_EQ(std::bit_cast<std::uint32_t>(operand.real), std::bit_cast<std::uint32_t>(reference(tokens[i])))
        << tokens[i];
  }
}

}  // namespace
