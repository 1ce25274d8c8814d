#pragma once
// Where a native dialog opens: the page field it looks at, and the folder that field names.

#include <filesystem>
#include <optional>
#include <string_view>

namespace app {

// The page field whose text places the dialog of a pick kind ("save", "dir-source", "dir-output").
std::string_view dialog_start_field(std::string_view kind);

// The save dialog opens in the folder of the source file; a folder picker in the folder
// already in its field. Nothing when the text names no existing folder by an absolute path.
std::optional<std::filesystem::path> dialog_start_folder(std::string_view kind, std::string_view field_text);

}  // namespace app
