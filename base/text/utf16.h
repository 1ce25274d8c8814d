#pragma once
// Big-endian UTF-16 as PDF strings carry it, read leniently.

#include <string>
#include <string_view>

namespace kolvex {

// UTF-8 text of UTF-16BE bytes: a last odd byte is ignored and an unpaired
// surrogate becomes U+FFFD.
std::string utf16be_to_utf8_lossy(std::string_view bytes);

}  // namespace kolvex
