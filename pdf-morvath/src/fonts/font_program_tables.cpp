#include "fonts/font_program_tables.h"

#include <utility>

#include "fonts/sfnt/reader_tables.h"

namespace morvath {

kolvex::Expected<kolvex::SharedBytes, reader::DecodeFailure> font_program_tables(
    const reader::QpdfDocument& document, reader::ObjectId id, std::uint64_t max_bytes, bool stored_on_failure) {
  return document.decode_part_shared(id, max_bytes, &sfnt::reader_tables, stored_on_failure);
}

kolvex::SharedBytes font_program_tables_or_null(const reader::QpdfDocument& document, reader::ObjectId id,
                                                std::uint64_t max_bytes, bool stored_on_failure) {
  if (document.object(id).kind() != reader::ObjectKind::Stream) return nullptr;
  auto bytes = font_program_tables(document, id, max_bytes, stored_on_failure);
  if (!bytes) return nullptr;
  return std::move(bytes).value();
}

}  // namespace morvath
