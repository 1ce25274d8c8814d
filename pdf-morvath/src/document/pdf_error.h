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
// A limit of the work one document may cost, by the limit's name.
struct ResourceLimit {
  std::string limit;
  std::string detail;
  bool operator==(const ResourceLimit&) const = default;
};
}  // namespace pdf_errors

// Variants in their fixed order: Io 0, Parse 1, Encrypted 2, InvalidStructure 3, NotPdf 4,
// ResourceLimit 5.
using PdfError = std::variant<pdf_errors::Io, pdf_errors::Parse, pdf_errors::Encrypted,
                              pdf_errors::InvalidStructure, pdf_errors::NotPdf, pdf_errors::ResourceLimit>;

}  // namespace morvath
