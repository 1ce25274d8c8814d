#include "structure/text_string.h"

#include <cstddef>
#include <cstdint>

#include "base/text/utf16.h"
#include "base/text/utf8.h"

namespace morvath::structure {

std::string decode_pdf_text_string(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xFE && static_cast<std::uint8_t>(bytes[1]) == 0xFF)
    return kolvex::utf16be_to_utf8_lossy(bytes.substr(2));
  std::string out;
  out.reserve(bytes.size());
  for (const char b : bytes) kolvex::append_utf8(out, static_cast<std::uint8_t>(b));
  return out;
}

}  // namespace morvath::structure
