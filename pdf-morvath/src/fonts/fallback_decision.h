#pragma once
// Which of a font's primary and secondary maps reads a page's text better,
// settled once per page and decoder key from the first strings shown with it.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "fonts/font_decoder.h"

namespace morvath {

enum class FallbackChoice : std::uint8_t { Primary = 0, Secondary = 1, Undecided = 2 };

struct FallbackDecision {
  // The key's strings so far, read with each map, until the choice is made.
  std::string primary_text;
  std::string secondary_text;
  std::uint64_t bytes_seen = 0;  // saturating
  FallbackChoice choice = FallbackChoice::Undecided;
};

// String bytes of one key after which the choice is fixed.
inline constexpr std::uint64_t fallback_decision_bytes = 240;

// One per page, shared by the page's forms. Fonts without a decoder key
// share the record of key 0.
using DecisionCache = std::unordered_map<DecoderKey, FallbackDecision>;

}  // namespace morvath
