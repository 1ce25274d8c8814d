#pragma once
// The PDF road of to_markdown_bytes: header test, structure-type repair,
// loading with repairs, then the engine; its errors become ConvertErrors.

#include <string>

#include "base/bytes.h"
#include "convert_error.h"
#include "pdf_morvath.h"

namespace converter {

Result<std::string> pdf_to_markdown(ByteView bytes);

// The engine's error as the converter reports it.
ConvertError convert_pdf_error(const morvath::PdfError& error);

// The engine's answer: its Markdown with a final line feed, or the "OCR is
// required" error when it has no text.
Result<std::string> markdown_from_pdf_result(morvath::PdfResult result);

}  // namespace converter
