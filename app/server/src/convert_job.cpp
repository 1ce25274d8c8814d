/*
 * Turns one file into Markdown and the converter's errors into user messages. read_whole_file
 * loads the bytes and refuses anything but a regular file. run_convert_job picks the format by
 * content and then by extension, and convert_error_message maps each error kind to its Chinese
 * text.
 */
#include "convert_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os_error.h"
#include "text_util.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Captured before close, which may overwrite errno.
std::error_code last_error() { return {errno, std::system_category()}; }

converter::Result<std::string> read_whole_file(const fs::path& path) {
  // c_str() ends a name at its first NUL, so such a path is refused outright.
  if (has_nul(path.native())) {
    return kolvex::unexpected(converter::ConvertError::io(std::make_error_code(std::errc::invalid_argument)));
  }
  // Non-blocking open: a FIFO swapped in for the file must not hang us.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return kolvex::unexpected(converter::ConvertError::io(last_error()));
  struct stat st {};
  // Directories, FIFOs and devices are refused; a failed fstat leaves st zeroed, which is reported
  // as invalid_argument.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const auto ec = S_ISDIR(st.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                        : std::make_error_code(std::errc::invalid_argument);
    ::close(fd);
    return kolvex::unexpected(converter::ConvertError::io(ec));
  }
  std::string bytes;
  // Only a hint: the loop reads until EOF, so a file that changed size is still read whole.
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const auto ec = last_error();
      ::close(fd);
      return kolvex::unexpected(converter::ConvertError::io(ec));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

bool is_supported_extension(const fs::path& path) {
  return converter::format_from_extension(path.native()).has_value();
}

std::string convert_error_message(const converter::ConvertError& error) {
  using Kind = converter::ConvertError::Kind;
  switch (error.kind()) {
    case Kind::Unsupported:
      return "无法识别的格式，或扫描版 PDF 需要 OCR（kolvex 不支持 OCR）：" +
             error.get_if<converter::errors::Unsupported>()->message;
    case Kind::Malformed: {
      // The reason tells a text file named .pdf from a cut-off archive.
      const auto& e = *error.get_if<converter::errors::Malformed>();
      return "文档结构异常，未能提取内容：" + (e.part ? *e.part + ": " : std::string()) + e.detail;
    }
    case Kind::Encrypted: return "文档已加密或受密码保护";
    case Kind::ResourceLimit: return "超出安全限制，文档可能过大或过于复杂";
    case Kind::MissingPart: return "文档缺少必要部件，可能已损坏";
    case Kind::Io: return "无法读取文件：" + os_error_text(error.get_if<converter::errors::Io>()->code);
  }
  // Reached only for a kind value outside the listed enumerators.
  return "文档结构异常，未能提取内容";
}

converter::Result<std::string> run_convert_job(const fs::path& path) {
  auto bytes = read_whole_file(path);
  if (!bytes) return kolvex::unexpected(std::move(bytes).error());
  const converter::ByteView view = converter::as_bytes(*bytes);
  // Content wins: a file detect_format recognises is converted as that format whatever its
  // extension says.
  auto format = converter::detect_format(view);
  if (!format) format = converter::format_from_extension(path.native());
  if (!format) {
    return kolvex::unexpected(converter::ConvertError::unsupported(
        "unrecognized file content and extension: " + path_text(path)));
  }
  return converter::to_markdown_bytes(view, *format);
}

}  // namespace app
