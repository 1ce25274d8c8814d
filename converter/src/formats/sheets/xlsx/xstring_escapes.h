#pragma once
// SpreadsheetML string values carry characters that XML cannot hold (CR,
// other controls) as "_xHHHH_", one UTF-16 code unit each; "_x005F_"
// escapes the underscore of a literal "_xHHHH_".

#include <string>

namespace converter {

// The text with every "_xHHHH_" (four hex digits, either case) replaced by
// its character; consecutive escapes may form a surrogate pair, and an
// unpaired surrogate becomes U+FFFD. Other text is kept as it is.
std::string decode_xstring_escapes(std::string text);

}  // namespace converter
