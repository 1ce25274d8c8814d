#pragma once
// What the object reader says when a load or lookup fails, reduced to the
// categories the engine tells apart. QPDF's own types stay inside reader/.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace morvath::reader {

enum class ReaderErrorKind : std::uint8_t {
  Io,
  // Encryption categories.
  AlreadyEncrypted,
  DecryptionFailed,
  InvalidPassword,
  UnsupportedSecurityHandler,
  // A feature the reader does not implement; the message names it.
  Unimplemented,
  // Parse errors by sub-kind.
  UnexpectedEndOfInput,
  InvalidContentStream,
  InvalidFileHeader,
  InvalidTrailer,
  InvalidXrefTable,
  // Structural categories.
  InvalidObjectStream,
  InvalidOffset,
  MissingXrefEntry,
  XrefError,
  InvalidIndirectObject,
  ObjectIdMismatch,
  // Wrong object type, decompression failure, out of memory and the rest.
  Other,
};

struct ReaderError {
  ReaderErrorKind kind = ReaderErrorKind::Other;
  std::string message;  // the reader's display text of the whole error
  std::error_code io;   // set for Io only

  bool operator==(const ReaderError&) const = default;
};

// The fixed text of a parse sub-kind; empty for every other kind.
std::string_view parse_kind_text(ReaderErrorKind kind);

bool is_encryption_category(ReaderErrorKind kind);
bool is_structural_category(ReaderErrorKind kind);

// The one encryption test of loading: an encryption category, or an
// unimplemented feature whose text says "encrypted" (case-sensitive).
bool is_encryption_error(const ReaderError& error);

}  // namespace morvath::reader
