#include "fonts/composite_font_parts.h"

#include "base/text/utf8.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

std::optional<PdfObject> descendant_font(const PdfObject& font) {
  const PdfObject descendants = font.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array) return std::nullopt;
  PdfObject first = descendants.item(0);
  if (first.kind() != ObjectKind::Dictionary) return std::nullopt;
  return first;
}

bool is_identity_encoding_name(std::string_view name) { return name == "Identity-H" || name == "Identity-V"; }

std::optional<std::string> direct_encoding_name(const PdfObject& font) {
  const PdfObject encoding = font.get("Encoding");
  if (encoding.kind() != ObjectKind::Name || encoding.id()) return std::nullopt;
  return encoding.name();
}

kolvex::SharedBytes decoded_stream(const reader::QpdfDocument& document, const PdfObject& stream,
                                   std::uint64_t max_decoded_bytes) {
  if (stream.kind() != ObjectKind::Stream) return nullptr;
  const auto id = stream.id();
  if (!id) return nullptr;
  auto bytes = document.decode_shared_in_budget(*id, max_decoded_bytes);
  if (!bytes) return nullptr;
  return std::move(bytes).value();
}

std::optional<std::string> cid_ordering(const PdfObject& descendant) {
  const PdfObject info = descendant.get("CIDSystemInfo");
  if (info.kind() != ObjectKind::Dictionary) return std::nullopt;
  const auto ordering = info.get("Ordering").string_bytes();
  if (!ordering) return std::nullopt;
  return kolvex::sanitize_utf8(*ordering);
}

}  // namespace morvath
