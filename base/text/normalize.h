#pragma once
// Unicode normalisation, from ICU.

#include <string>
#include <string_view>

namespace kolvex {

// Normalisation form KC: compatibility decomposition, then canonical
// composition. Ill-formed UTF-8 reads as U+FFFD.
std::string normalize_nfkc(std::string_view text);

}  // namespace kolvex
