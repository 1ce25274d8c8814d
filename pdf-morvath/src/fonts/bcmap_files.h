#pragma once
// The folder of binary CMap files and the reading of one file from it. The
// file name comes from the PDF, so only plain names are accepted and only
// regular files of bounded size are read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace morvath {

inline constexpr std::string_view bcmaps_dir_variable = "PDF_MORVATH_BCMAPS_DIR";

// The variable's directory when it names one; else the folder the build
// made, when it exists; else none. Chosen anew at each call.
std::optional<std::string> bcmap_folder();

// A name that cannot leave the folder: not empty, no "/", "\", NUL or "..".
bool is_plain_bcmap_name(std::string_view name);

// The whole file `name` of the folder; none when there is no folder, the
// name is not plain, the file is not a regular file, is larger than
// `max_bytes` or cannot be read.
std::optional<kolvex::Bytes> read_bcmap_file(std::string_view name, std::uint64_t max_bytes);

}  // namespace morvath
