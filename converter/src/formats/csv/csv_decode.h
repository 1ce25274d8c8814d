#pragma once
// The text of a delimited file: byte-order marks, then UTF-8 when valid,
// else windows-1252.

#include <string>

#include "base/bytes.h"
#include "convert_error.h"

namespace converter {

std::string decode_csv_text(ByteView bytes);

}  // namespace converter
