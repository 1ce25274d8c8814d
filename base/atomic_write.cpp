#include "base/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/random_hex.h"

namespace kolvex {
namespace fs = std::filesystem;

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

WriteResult create_parent_folders(const fs::path& target) {
  if (target.native().find('\0') != std::string::npos) {
    return unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  const fs::path parent = target.parent_path();
  if (parent.empty()) return {};
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return unexpected(ec);
  return {};
}

WriteResult write_file_replacing(const fs::path& target, std::string_view bytes) {
  const std::string& raw = target.native();
  if (raw.empty()) return unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
  if (raw.find('\0') != std::string::npos) return unexpected(std::make_error_code(std::errc::invalid_argument));
  if (!target.has_filename() || !is_plain_name(target.filename().native())) {
    return unexpected(std::make_error_code(std::errc::is_a_directory));
  }
  fs::path folder_path = target.parent_path();
  if (folder_path.empty()) folder_path = ".";
  // The folder the user named, links in its path followed.
  const FolderHandle folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd() < 0) return unexpected(last_error());
  return write_file_replacing_at(folder, target.filename().native(), bytes);
}

WriteResult write_file_replacing_at(const FolderHandle& folder, std::string_view name, std::string_view bytes) {
  if (!is_plain_name(name)) return unexpected(std::make_error_code(std::errc::invalid_argument));
  const std::string target(name);

  // The entry at the target itself, never what a link there points to: the
  // rename below replaces a link, so its target is never written.
  struct stat old {};
  const bool exists = ::fstatat(folder.fd(), target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(old.st_mode)) return unexpected(std::make_error_code(std::errc::is_a_directory));

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = ".kolvex-" + random_hex(8) + ".tmp";
    fd = ::openat(folder.fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return unexpected(last_error());
  }
  if (fd < 0) return unexpected(std::make_error_code(std::errc::file_exists));

  std::error_code failure = write_all(fd, bytes);
  // Replacing a file keeps its permissions rather than the defaults.
  if (!failure && exists && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);
  // Flushing matters when a previous file is at stake: after a power cut
  // the rename must not leave an empty file in its place. A new file risks
  // nothing, and batches write thousands of them.
  if (!failure && exists && ::fsync(fd) != 0) failure = last_error();
  if (::close(fd) != 0 && !failure) failure = last_error();
  if (!failure && ::renameat(folder.fd(), temp.c_str(), folder.fd(), target.c_str()) != 0) failure = last_error();
  if (failure) {
    ::unlinkat(folder.fd(), temp.c_str(), 0);
    return unexpected(failure);
  }
  return {};
}

}  // namespace kolvex
