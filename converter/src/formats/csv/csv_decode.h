#pragma once
// The text of a delimited file: byte-order marks, then UTF-8 when valid,
// else windows-1252.

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "convert_error.h"

namespace converter {

std::string decode_csv_text(ByteView bytes);

// The same text, borrowed from the bytes when they are UTF-8 already (a
// large file is then not copied), else decoded.
struct CsvText {
  std::string decoded;
  std::optional<std::string_view> borrowed;
  std::string_view view() const { return borrowed ? *borrowed : std::string_view(decoded); }
};
CsvText csv_text(ByteView bytes);

}  // namespace converter
