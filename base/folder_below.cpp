#include "base/folder_below.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kolvex {
namespace fs = std::filesystem;

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

Expected<FolderHandle, FolderError> open_root_folder(const fs::path& path) {
  if (path.empty() || path.native().find('\0') != std::string::npos) {
    return unexpected(FolderError{std::make_error_code(std::errc::invalid_argument), {}});
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return unexpected(FolderError{ec, {}});
  const int fd = ::open(path.c_str(), folder_flags);
  if (fd < 0) return unexpected(FolderError{last_error(), {}});
  return FolderHandle(fd);
}

Expected<FolderHandle, FolderError> open_folder_below(const FolderHandle& root, const fs::path& relative) {
  FolderHandle current(::fcntl(root.fd(), F_DUPFD_CLOEXEC, 0));
  if (current.fd() < 0) return unexpected(FolderError{last_error(), {}});
  fs::path at;
  for (const auto& part : relative) {
    const std::string& name = part.native();
    if (name.empty()) continue;  // the end of "a/b/"
    at /= part;
    if (name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
      return unexpected(FolderError{std::make_error_code(std::errc::invalid_argument), at});
    }
    if (::mkdirat(current.fd(), name.c_str(), 0777) != 0 && errno != EEXIST) {
      return unexpected(FolderError{last_error(), at});
    }
    const int fd = ::openat(current.fd(), name.c_str(), folder_flags | O_NOFOLLOW);
    if (fd < 0) {
      FolderError failure{last_error(), at};
      struct stat st {};
      failure.is_link = ::fstatat(current.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      return unexpected(std::move(failure));
    }
    current = FolderHandle(fd);
  }
  return current;
}

}  // namespace kolvex
