/*
 * Sorts ReaderErrorKind values into the groups the engine tells apart: parse sub-kinds get fixed
 * text, and encryption and structural kinds are tested by membership. is_encryption_error adds a
 * check of the message on top of the category test.
 */
#include "reader/reader_error.h"

namespace morvath::reader {

std::string_view parse_kind_text(ReaderErrorKind kind) {
  switch (kind) {
    case ReaderErrorKind::UnexpectedEndOfInput: return "unexpected end of input";
    case ReaderErrorKind::InvalidContentStream: return "invalid content stream";
    case ReaderErrorKind::InvalidFileHeader: return "invalid file header";
    case ReaderErrorKind::InvalidTrailer: return "invalid file trailer";
    case ReaderErrorKind::InvalidXrefTable: return "invalid cross reference table";
    // Io, the encryption and structural kinds, Unimplemented and Other all return an empty view
    // here.
    default: return {};
  }
}

bool is_encryption_category(ReaderErrorKind kind) {
  return kind == ReaderErrorKind::AlreadyEncrypted || kind == ReaderErrorKind::DecryptionFailed ||
         kind == ReaderErrorKind::InvalidPassword || kind == ReaderErrorKind::UnsupportedSecurityHandler;
}

bool is_structural_category(ReaderErrorKind kind) {
  switch (kind) {
    case ReaderErrorKind::InvalidObjectStream:
    case ReaderErrorKind::InvalidOffset:
    case ReaderErrorKind::MissingXrefEntry:
    case ReaderErrorKind::XrefError:
    case ReaderErrorKind::InvalidIndirectObject:
    case ReaderErrorKind::ObjectIdMismatch:
      return true;
    default:
      return false;
  }
}

bool is_encryption_error(const ReaderError& error) {
  if (is_encryption_category(error.kind)) return true;
  // The search is case-sensitive, so a message that only says "Encrypted" does not count.
  return error.kind == ReaderErrorKind::Unimplemented &&
         error.message.find("encrypted") != std::string::npos;
}

}  // namespace morvath::reader
