#pragma once
// Builds a small Type 1 font program in code, as PDFs embed it (FontFile):
// a clear-text part with the font's own encoding, then the eexec-encrypted
// private part in binary. Every glyph is an empty 500-unit advance.

#include <string>
#include <utility>
#include <vector>

namespace morvath::testing {

// `encoding`: code and glyph name pairs; those glyphs (and .notdef) exist.
std::string type1_program(const std::vector<std::pair<int, std::string>>& encoding);

}  // namespace morvath::testing
