#pragma once
// The engine's load error, which the converter's front end turns into its
// own error type.

#include <string>
#include <system_error>
#include <variant>

namespace morvath {

namespace pdf_errors {
struct Io {
  std::error_code code;
  bool operator==(const Io&) const = default;
};
struct Parse {
  std::string message;
  bool operator==(const Parse&) const = default;
};
struct Encrypted {
  bool operator==(const Encrypted&) const = default;
};
struct InvalidStructure {
  bool operator==(const InvalidStructure&) const = default;
};
struct NotPdf {
  std::string reason;
  bool operator==(const NotPdf&) const = default;
};
}  // namespace pdf_errors

// Variants in their fixed order: Io 0, Parse 1, Encrypted 2, InvalidStructure 3, NotPdf 4.
using PdfError = std::variant<pdf_errors::Io, pdf_errors::Parse, pdf_errors::Encrypted,
                              pdf_errors::InvalidStructure, pdf_errors::NotPdf>;

}  // namespace morvath
