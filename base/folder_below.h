#pragma once
// Folders below a trusted root, made and opened one name at a time from the
// root's descriptor without following a link: a link placed inside the tree
// (out/sub pointing elsewhere) is refused, never written through.

#include <filesystem>
#include <system_error>

#include "base/expected.h"

namespace kolvex {

// An open folder; closed with its owner.
class FolderHandle {
 public:
  explicit FolderHandle(int fd = -1) : fd_(fd) {}
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();

  int fd() const { return fd_; }

 private:
  int fd_;
};

struct FolderError {
  std::error_code code;
  std::filesystem::path at;  // the folder that failed, relative to the root; empty for the root
  bool is_link = false;      // a symbolic link stands where that folder belongs
};

// Opens the folder at `path`, creating it with its missing ancestors. The
// path is the user's own choice, so links in it are followed.
Expected<FolderHandle, FolderError> open_root_folder(const std::filesystem::path& path);

// Opens the folder `relative` below the open folder `root`, creating the
// missing ones. `relative` holds plain names only (no root, ".", ".."); an
// empty one opens the root again.
Expected<FolderHandle, FolderError> open_folder_below(const FolderHandle& root, const std::filesystem::path& relative);

}  // namespace kolvex
