#pragma once
// How much a decoded text looks like English prose: spaces, letters, digits
// and short function words count for it; controls, U+FFFD and other symbols
// against it. Used to choose between candidate decodings of one string.

#include <cstdint>
#include <string_view>

namespace morvath {

// Higher is more plausible; empty text scores 0. Saturates rather than
// overflowing on very long texts.
std::int32_t english_plausibility_score(std::string_view text);

}  // namespace morvath
