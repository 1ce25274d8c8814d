#pragma once
// Loading a PDF with the password retry, and the reduction of reader errors
// to PdfError.

#include <optional>
#include <string>

#include "base/expected.h"
#include "document/pdf_error.h"
#include "reader/qpdf_document.h"

namespace morvath {

using reader::QpdfDocument;
using reader::ReaderError;
using LoadResult = kolvex::Expected<QpdfDocument, ReaderError>;

// Loads without a password; an encryption error, or a document whose
// trailer refers to an encryption dictionary, is loaded again through
// load_pdf_with_password. Other errors come back unchanged.
LoadResult load_pdf_document(const reader::Source& source, const std::optional<std::string>& password);

// The given password (empty when absent), then the empty one when a
// non-empty password failed; the first error is the one reported.
LoadResult load_pdf_with_password(const reader::Source& source, const std::optional<std::string>& password);

PdfError map_load_error(ReaderError error);

}  // namespace morvath
