#pragma once
// Native open, save and folder dialogs, modal to the window; results arrive by callback.

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app::platform {

struct FileFilter {
  std::string label;
  std::vector<std::string> patterns;  // "*.md" style, matched without regard to ASCII case
};

using DialogDone = std::function<void(std::optional<std::filesystem::path>)>;

void show_open_dialog(GtkWindow* parent, const std::string& title, const std::vector<FileFilter>& filters,
                      DialogDone done);
// `folder`, when given, is where the dialog opens instead of the chooser's own default.
void show_save_dialog(GtkWindow* parent, const std::string& title, const std::vector<FileFilter>& filters,
                      const std::string& initial_name, const std::optional<std::filesystem::path>& folder,
                      DialogDone done);
void show_folder_dialog(GtkWindow* parent, const std::string& title,
                        const std::optional<std::filesystem::path>& folder, DialogDone done);

// "*.docx" becomes "*.[dD][oO][cC][xX]"; GTK's patterns are case-sensitive.
std::string case_insensitive_pattern(const std::string& pattern);

}  // namespace app::platform
