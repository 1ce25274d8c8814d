#pragma once
// A font program for readers of its sfnt tables: a TrueType program is kept
// as those tables alone, others whole.

#include <cstdint>

#include "base/bytes.h"
#include "base/expected.h"
#include "reader/qpdf_document.h"

namespace morvath {

// decode_shared (decode_or_stored_shared with `stored_on_failure`) of the
// program `id`, for readers that parse it with sfnt::FontFile (falling back
// to other readers only when that fails).
kolvex::Expected<kolvex::SharedBytes, reader::DecodeFailure> font_program_tables(
    const reader::QpdfDocument& document, reader::ObjectId id, std::uint64_t max_bytes, bool stored_on_failure);
// The same, null when `id` names no stream or gives no bytes.
kolvex::SharedBytes font_program_tables_or_null(const reader::QpdfDocument& document, reader::ObjectId id,
                                                std::uint64_t max_bytes, bool stored_on_failure);

}  // namespace morvath
