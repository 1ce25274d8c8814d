/*
 * Checks how reader errors are classified. reader_error_kind turns a qpdf error code plus its
 * message into a ReaderErrorKind, and is_encryption_error judges a ReaderError from its kind and
 * message.
 */
#include <gtest/gtest.h>

// Defined before the qpdf header so that header sees qpdf's PointerHolder transition level 4.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Constants.h>

#include <string>

#include "reader/error_codes.h"
#include "reader/reader_error.h"

namespace {

using morvath::reader::reader_error_kind;
using K = morvath::reader::ReaderErrorKind;

// Within one code the message picks the kind: qpdf_e_unsupported splits between
// UnsupportedSecurityHandler and Unimplemented, and qpdf_e_damaged_pdf among several kinds. The
// same text under another code falls to Other, as "invalid password" under qpdf_e_internal does.
// So do unknown codes like 12345 and qpdf_e_success with an empty message.
TEST(ReaderErrorKind, TableMapsCodesAndMessages) {
  struct Case {
    int code;
    std::string message;
    K kind;
  } cases[] = {
      {qpdf_e_system, "No such file or directory", K::Io},
      {qpdf_e_password, "invalid password", K::InvalidPassword},
      {qpdf_e_unsupported, "unsupported encryption filter", K::UnsupportedSecurityHandler},
      {qpdf_e_unsupported, "file uses encryption SubFilters, which qpdf does not support",
       K::UnsupportedSecurityHandler},
      {qpdf_e_unsupported, "Unsupported /R or /V in encryption dictionary", K::UnsupportedSecurityHandler},
      {qpdf_e_unsupported, "unknown stream filter", K::Unimplemented},
      {qpdf_e_damaged_pdf, "unable to decrypt stream", K::DecryptionFailed},
      {qpdf_e_damaged_pdf, "can't find PDF header", K::InvalidFileHeader},
      {qpdf_e_damaged_pdf, "supposed object stream 5 is not a stream", K::InvalidObjectStream},
      {qpdf_e_damaged_pdf, "object stream 5 has incorrect xref entry", K::InvalidObjectStream},
      {qpdf_e_damaged_pdf, "xref not found", K::XrefError},
      {qpdf_e_damaged_pdf, "XRef stream has invalid /W", K::XrefError},
      {qpdf_e_damaged_pdf, "unable to find trailer dictionary while recovering damaged file", K::InvalidTrailer},
      {qpdf_e_damaged_pdf, "object has offset 0", K::InvalidOffset},
      {qpdf_e_damaged_pdf, "unexpected EOF", K::UnexpectedEndOfInput},
      {qpdf_e_damaged_pdf, "expected 4 0 obj", K::ObjectIdMismatch},
      {qpdf_e_damaged_pdf, "unable to find /Root dictionary", K::Other},
      {qpdf_e_object, "operation for dictionary attempted on object of type null", K::Other},
      {qpdf_e_pages, "page tree is broken", K::Other},
      {qpdf_e_internal, "invalid password", K::Other},
      {qpdf_e_success, "", K::Other},
      {12345, "xref", K::Other},
  };
  for (const auto& c : cases) {
    // The streamed code and message name the failing row.
    EXPECT_EQ(reader_error_kind(c.code, c.message), c.kind) << c.code << " " << c.message;
  }
}

TEST(ReaderErrorKind, EncryptionTestIsCaseSensitiveOnEncrypted) {
  using morvath::reader::ReaderError;
  using morvath::reader::is_encryption_error;
  // For Unimplemented, the lowercase word "encrypted" in the message is enough. "Encrypted" with a
  // capital does not match, and under Other the word alone does not count.
  EXPECT_TRUE(is_encryption_error({K::Unimplemented, "file is encrypted with X", {}}));
  EXPECT_FALSE(is_encryption_error({K::Unimplemented, "Encrypted file", {}}));
  EXPECT_FALSE(is_encryption_error({K::Other, "encrypted", {}}));
  // These four kinds count whatever the message, even an empty one.
  for (K k : {K::AlreadyEncrypted, K::DecryptionFailed, K::InvalidPassword, K::UnsupportedSecurityHandler}) {
    EXPECT_TRUE(is_encryption_error({k, "", {}}));
  }
}

}  // namespace
