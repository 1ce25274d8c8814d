#include "dialog_start.h"

#include "address_checks.h"

#include <string>

namespace app {

std::string_view dialog_start_field(std::string_view kind) {
  if (kind == "save") return "source";
  return kind == "dir-output" ? "batch-output" : "batch-source";
}

std::optional<std::filesystem::path> dialog_start_folder(std::string_view kind, std::string_view field_text) {
  if (kind != "save") return existing_directory(field_text);
  const std::filesystem::path file{std::string(field_text)};
  if (!file.has_filename()) return std::nullopt;
  return existing_directory(file.parent_path().string());
}

}  // namespace app
