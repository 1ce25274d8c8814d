#include "reader/error_codes.h"

#include "base/text/ascii_case.h"

// QPDF 11 asks its users to say they no longer use its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Constants.h>

#include <algorithm>
#include <cstddef>

namespace morvath::reader {
namespace {

struct Row {
  qpdf_error_code_e code;
  std::string_view fragment;
  ReaderErrorKind kind;
};

using K = ReaderErrorKind;

// QPDF puts most load failures under qpdf_e_damaged_pdf and tells them apart
// only in its message; order matters where fragments overlap (an object
// stream error that mentions the xref stays an object-stream error).
constexpr Row table[] = {
    {qpdf_e_system, "", K::Io},
    {qpdf_e_password, "", K::InvalidPassword},
    {qpdf_e_unsupported, "SubFilter", K::UnsupportedSecurityHandler},
    {qpdf_e_unsupported, "encryption", K::UnsupportedSecurityHandler},
    {qpdf_e_unsupported, "", K::Unimplemented},
    {qpdf_e_damaged_pdf, "decrypt", K::DecryptionFailed},
    {qpdf_e_damaged_pdf, "PDF header", K::InvalidFileHeader},
    {qpdf_e_damaged_pdf, "object stream", K::InvalidObjectStream},
    {qpdf_e_damaged_pdf, "xref", K::XrefError},
    {qpdf_e_damaged_pdf, "cross-reference", K::XrefError},
    {qpdf_e_damaged_pdf, "trailer", K::InvalidTrailer},
    {qpdf_e_damaged_pdf, "offset", K::InvalidOffset},
    {qpdf_e_damaged_pdf, "EOF", K::UnexpectedEndOfInput},
    {qpdf_e_damaged_pdf, "end of file", K::UnexpectedEndOfInput},
    {qpdf_e_damaged_pdf, "content stream", K::InvalidContentStream},
    {qpdf_e_damaged_pdf, "expected endobj", K::InvalidIndirectObject},
    {qpdf_e_damaged_pdf, "expected ", K::ObjectIdMismatch},
    {qpdf_e_damaged_pdf, "indirect object", K::InvalidIndirectObject},
};

}  // namespace

ReaderErrorKind reader_error_kind(int qpdf_code, std::string_view message) {
  for (const Row& row : table) {
    if (static_cast<int>(row.code) == qpdf_code && kolvex::contains_ascii_ci(message, row.fragment)) return row.kind;
  }
  return K::Other;
}

}  // namespace morvath::reader
