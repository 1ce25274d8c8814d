#include "document/load.h"

#include <utility>

namespace morvath {

LoadResult load_pdf_document(const reader::Source& source, const std::optional<std::string>& password) {
  LoadResult first = QpdfDocument::load(source, std::nullopt);
  if (!first) {
    if (reader::is_encryption_error(first.error())) return load_pdf_with_password(source, password);
    return first;
  }
  if (first->encrypt_refers_to_dictionary()) {
    first = kolvex::unexpected(ReaderError{});  // drops the undecrypted document first
    return load_pdf_with_password(source, password);
  }
  return first;
}

LoadResult load_pdf_with_password(const reader::Source& source, const std::optional<std::string>& password) {
  const std::string text = password.value_or(std::string());
  LoadResult first = QpdfDocument::load(source, text);
  if (first || text.empty()) return first;
  LoadResult second = QpdfDocument::load(source, std::string());
  if (second) return second;
  return first;
}

PdfError map_load_error(ReaderError error) {
  using reader::ReaderErrorKind;
  if (error.kind == ReaderErrorKind::Io) return pdf_errors::Io{error.io};
  if (reader::is_encryption_error(error)) return pdf_errors::Encrypted{};
  if (reader::is_structural_category(error.kind)) return pdf_errors::InvalidStructure{};
  if (error.kind == ReaderErrorKind::InvalidFileHeader) return pdf_errors::NotPdf{"invalid PDF file header"};
  return pdf_errors::Parse{std::move(error.message)};
}

}  // namespace morvath
