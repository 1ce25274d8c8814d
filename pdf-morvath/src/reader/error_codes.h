#pragma once
// The one table from QPDF's error codes (qpdf_error_code_e, passed as an
// int so callers need no QPDF header) and message texts onto the engine's
// reader-error categories.

#include <string_view>

#include "reader/reader_error.h"

namespace morvath::reader {

// The first row whose code matches and whose fragment occurs in the message
// (ASCII case-insensitive; an empty fragment matches any) gives the kind;
// codes without a row are Other.
ReaderErrorKind reader_error_kind(int qpdf_code, std::string_view message);

}  // namespace morvath::reader
