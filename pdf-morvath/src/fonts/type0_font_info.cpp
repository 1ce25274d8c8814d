#include "fonts/type0_font_info.h"

#include "fonts/truetype_map.h"

namespace morvath {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

std::optional<DecoderKey> program_key(const PdfObject& descriptor) {
  const auto ref = font_program_ref(descriptor);
  if (!ref) return std::nullopt;
  return ref->number;
}

std::optional<DecoderKey> composite_key(const PdfObject& font) {
  const PdfObject encoding = font.get("Encoding");
  const auto name = encoding.name();
  const PdfObject descendants = font.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array || descendants.item_count() == 0) return std::nullopt;
  const PdfObject first = descendants.item(0);
  if (first.kind() != ObjectKind::Dictionary) return std::nullopt;
  // A predefined or embedded Encoding CMap: the decoder is the collection's,
  // kept under the descendant font.
  if (encoding.kind() == ObjectKind::Stream || (name && !encoding.id() && *name != "Identity-H" && *name != "Identity-V")) {
    if (const auto id = first.id()) return id->number;
    return std::nullopt;
  }
  // Only an Identity encoding given directly keeps CIDs as the codes shown.
  if (encoding.id() || !name) return std::nullopt;
  const PdfObject descriptor = first.get("FontDescriptor");
  if (descriptor.kind() != ObjectKind::Dictionary) return std::nullopt;
  if (const auto key = program_key(descriptor)) return key;
  if (const auto id = first.id()) return id->number;
  return std::nullopt;
}

}  // namespace

std::optional<DecoderKey> type0_font_info(const PdfObject& font) {
  if (font.get("Subtype").name() == "Type0") return composite_key(font);
  const PdfObject descriptor = font.get("FontDescriptor");
  if (descriptor.kind() != ObjectKind::Dictionary) return std::nullopt;
  return program_key(descriptor);
}

}  // namespace morvath
