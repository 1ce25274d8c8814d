#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace converter {

enum class DocumentFormat : std::uint8_t {
  Doc = 0,
  Docx = 1,
  Odt = 2,
  Pdf = 3,
  Ppt = 4,
  Pptx = 5,
  Rtf = 6,
  Epub = 7,
  Spreadsheet = 8,
  Ods = 9,
  Odp = 10,
  Csv = 11,
};

// Where an optional format is held in one byte, 255 means "no format".
inline constexpr std::uint8_t no_format_code = 255;

std::string_view format_name(DocumentFormat f);

}  // namespace converter
