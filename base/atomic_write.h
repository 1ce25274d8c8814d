#pragma once
// Replacing a file's content so that a failed or interrupted write never
// destroys the previous file: the bytes go to a temporary file with a unique
// name in the same folder, which is then renamed over the target.

#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/expected.h"
#include "base/folder_below.h"

namespace kolvex {

using WriteResult = Expected<void, std::error_code>;

// Creates or replaces the file at `target`. A target that is a folder, an
// empty path or one holding a NUL character fails without touching
// anything; on failure the temporary file is removed. A symbolic link at the
// target is replaced by the file (what it points to is never written), and
// an existing file keeps its mode.
WriteResult write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

// The same for the entry `name` (a plain name) of an open folder.
WriteResult write_file_replacing_at(const FolderHandle& folder, std::string_view name, std::string_view bytes);

// Creates the target's parent folder with its missing ancestors; the error
// of the first folder that could not be made.
WriteResult create_parent_folders(const std::filesystem::path& target);

}  // namespace kolvex
