/*
 * Finds the binary-CMap folder and reads one named file from it whole. read_bcmap_file checks the
 * name first and then looks up the folder anew. It opens the file and checks its type and size on
 * the opened descriptor before reading. Descriptor closes that descriptor on every return.
 */
#include "fonts/bcmap_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace morvath {
namespace {

bool is_directory(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> bcmap_folder() {
  // getenv needs a NUL-terminated name, hence the std::string copy of the string_view.
  if (const char* dir = std::getenv(std::string(bcmaps_dir_variable).c_str()); dir != nullptr && is_directory(dir))
    return std::string(dir);
#ifdef PDF_MORVATH_DEFAULT_BCMAPS_DIR
  if (is_directory(PDF_MORVATH_DEFAULT_BCMAPS_DIR)) return std::string(PDF_MORVATH_DEFAULT_BCMAPS_DIR);
#endif
  return std::nullopt;
}

bool is_plain_bcmap_name(std::string_view name) {
  if (name.empty()) return false;
  // The explicit length of 3 makes the NUL part of the set; without it the literal would end
  // before it.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // Any "..", even inside a name such as "a..b", is refused.
  return name.find("..") == std::string_view::npos;
}

std::optional<kolvex::Bytes> read_bcmap_file(std::string_view name, std::uint64_t max_bytes) {
  if (!is_plain_bcmap_name(name)) return std::nullopt;
  const std::optional<std::string> folder = bcmap_folder();
  if (!folder) return std::nullopt;
  const std::string path = *folder + "/" + std::string(name);
  // Non-blocking, so that a FIFO of that name cannot hold the open; it is
  // then refused as not a regular file.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  // fstat works on the descriptor, so the type and size checks apply to the file that was actually
  // opened.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return std::nullopt;

  // The buffer is sized from fstat, which bounds every read to max_bytes.
  kolvex::Bytes data(static_cast<std::size_t>(st.st_size));
  std::size_t filled = 0;
  while (filled < data.size()) {
    const ssize_t n = ::read(fd.get(), data.data() + filled, data.size() - filled);
    // A read cut short by a signal is retried; other errors give none.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  // A file that shrank while read is taken as it was read.
  data.resize(filled);
  return data;
}

}  // namespace morvath
