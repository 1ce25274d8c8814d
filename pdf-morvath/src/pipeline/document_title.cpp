#include "pipeline/document_title.h"

#include "base/text/utf16.h"
#include "base/text/utf8.h"

namespace morvath {

std::string decode_title_string(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)
    return kolvex::utf16be_to_utf8_lossy(bytes.substr(2));
  return kolvex::sanitize_utf8(bytes);
}

std::optional<std::string> document_title(const reader::QpdfDocument& document) {
  const reader::PdfObject info = document.trailer().get("Info");
  if (!info.id() || info.kind() != reader::ObjectKind::Dictionary) return std::nullopt;
  const std::optional<std::string> title = info.get("Title").string_bytes();
  if (!title) return std::nullopt;
  return decode_title_string(*title);
}

}  // namespace morvath
