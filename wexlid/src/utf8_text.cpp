/*
 * Forwards the three UTF-8 functions to the converter's, unchanged, under the kit's namespace.
 */
#include "utf8_text.h"

#include "base/text/encoding.h"
#include "base/text/utf8.h"

namespace wexlid {

std::size_t utf8_sequence_length(std::string_view s) { return converter::utf8_sequence_length(s); }

bool is_valid_utf8(std::string_view s) { return converter::is_valid_utf8(s); }

std::string sanitize_utf8(std::string_view s) { return converter::sanitize_utf8(s); }

}  // namespace wexlid
