#pragma once
// Planning a folder conversion: which documents, in which order, and the
// Markdown file each one is written to. Only reads the file system.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"

namespace app {

struct PlannedItem {
  std::filesystem::path input;   // absolute: source folder / relative path
  std::filesystem::path output;  // the Markdown file to write; empty when refused
  std::string name;              // relative path as UTF-8 text, shown to the user
  std::optional<std::string> refusal = std::nullopt;  // set: never read, recorded as failed with this text
};

struct BatchPlan {
  std::filesystem::path source;
  std::filesystem::path output_root;
  bool in_place = false;
  std::vector<PlannedItem> items;  // never empty
  std::uint64_t skipped = 0;       // Office lock files ("~$...") passed over
};

// Joins a relative path to the current folder and resolves links; a path
// that cannot be resolved (it does not exist) stays joined only. An empty
// path stays empty.
std::filesystem::path absolutize_path(const std::filesystem::path& path);

// Appends the supported documents of a folder (and, when recursive, of its
// subfolders, never through links). Unreadable folders count as empty.
void collect_convertible_files(const std::filesystem::path& folder, bool recursive,
                               std::vector<std::filesystem::path>& out, std::uint64_t& skipped);

// Output paths are compared by this key: the path's text in Unicode lower case.
std::string collision_key(const std::filesystem::path& path);

// The failure text of a document that is a link leading out of the folder.
inline constexpr const char* outside_link_message = "已跳过：该文件是指向所选目录之外的链接";

// A plan, or the Chinese message to show. Documents that are links are read
// only when they lead to a file inside the source folder; an output that is
// a link on disk counts as taken, so nothing is written through it.
kolvex::Expected<BatchPlan, std::string> plan_batch(const std::filesystem::path& source,
                                                    const std::optional<std::filesystem::path>& output,
                                                    bool recursive);

}  // namespace app
