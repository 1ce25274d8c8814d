#pragma once
// Full Unicode lower case (one character may become several), from ICU.

#include <string>
#include <string_view>

namespace kolvex {

std::string lower_case_full(std::string_view text);

}  // namespace kolvex
