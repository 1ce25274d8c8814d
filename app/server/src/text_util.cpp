/*
 * Two helpers: path bytes as UTF-8 text, and a NUL-byte test.
 */
#include "text_util.h"

namespace app {

std::string path_text(const std::filesystem::path& p) { return kolvex::sanitize_utf8(p.native()); }

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

}  // namespace app
