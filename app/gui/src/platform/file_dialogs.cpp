#include "file_dialogs.h"

namespace app::platform {
namespace {

struct Pending {
  DialogDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  std::optional<std::filesystem::path> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      if (*name != '\0') path = std::filesystem::path(name);
      g_free(name);
    }
  }
  DialogDone done = std::move(pending->done);
  delete pending;
  g_object_unref(dialog);
  if (done) done(std::move(path));
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  bool first = true;
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.label.c_str());
    for (const auto& p : f.patterns) gtk_file_filter_add_pattern(filter, case_insensitive_pattern(p).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    if (first) gtk_file_chooser_set_filter(chooser, filter);
    first = false;
  }
}

void start_in(GtkFileChooser* chooser, const std::optional<std::filesystem::path>& folder) {
  if (folder) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
}

void run(GtkFileChooserNative* dialog, DialogDone done) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new Pending{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

std::string case_insensitive_pattern(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    if (g_ascii_isalpha(c)) {
      out += '[';
      out += g_ascii_tolower(c);
      out += g_ascii_toupper(c);
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

void show_open_dialog(GtkWindow* parent, const std::string& title, const std::vector<FileFilter>& filters,
                      DialogDone done) {
  GtkFileChooserNative* d =
      gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(d), TRUE);
  add_filters(GTK_FILE_CHOOSER(d), filters);
  run(d, std::move(done));
}

void show_save_dialog(GtkWindow* parent, const std::string& title, const std::vector<FileFilter>& filters,
                      const std::string& initial_name, const std::optional<std::filesystem::path>& folder,
                      DialogDone done) {
  GtkFileChooserNative* d =
      gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(d), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  add_filters(GTK_FILE_CHOOSER(d), filters);
  start_in(GTK_FILE_CHOOSER(d), folder);
  if (!initial_name.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), initial_name.c_str());
  run(d, std::move(done));
}

void show_folder_dialog(GtkWindow* parent, const std::string& title,
                        const std::optional<std::filesystem::path>& folder, DialogDone done) {
  GtkFileChooserNative* d =
      gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(d), TRUE);
  start_in(GTK_FILE_CHOOSER(d), folder);
  run(d, std::move(done));
}

}  // namespace app::platform
