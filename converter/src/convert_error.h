/*
 * Defines ConvertError, a variant over six error structs. Each struct converts implicitly to
 * ConvertError, so the static factories and their callers can return a bare errors:: value. kind()
 * maps the variant's index to Kind, and get_if gives typed access. debug_string in
 * convert_error.cpp renders any of them.
 */
#pragma once
// The converter's single error type and its named limits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "base/bytes.h"
#include "base/expected.h"

namespace converter {

// The base library is the vocabulary every part of the converter speaks.
using namespace kolvex;

namespace errors {
struct Unsupported {
  std::string message;
  bool operator==(const Unsupported&) const = default;
};
struct Malformed {
  std::optional<std::string> part;
  std::string detail;
  bool operator==(const Malformed&) const = default;
};
struct Encrypted {
  bool operator==(const Encrypted&) const = default;
};
struct ResourceLimit {
  // A view, not a copy, so the text it points to must outlive the error.
  std::string_view limit;  // always one of the names in conversion_limits.h
  std::string detail;
  bool operator==(const ResourceLimit&) const = default;
};
struct MissingPart {
  std::string part;
  bool operator==(const MissingPart&) const = default;
};
struct Io {
  std::error_code code;
  bool operator==(const Io&) const = default;
};
}  // namespace errors

class ConvertError {
 public:
  // The enumerators must stay in the same order as Variant's alternatives, because kind() casts
  // the index directly.
  enum class Kind : std::uint8_t { Unsupported, Malformed, Encrypted, ResourceLimit, MissingPart, Io };
  using Variant = std::variant<errors::Unsupported, errors::Malformed, errors::Encrypted,
                               errors::ResourceLimit, errors::MissingPart, errors::Io>;

  ConvertError(errors::Unsupported e) : v_(std::move(e)) {}
  ConvertError(errors::Malformed e) : v_(std::move(e)) {}
  ConvertError(errors::Encrypted e) : v_(e) {}
  ConvertError(errors::ResourceLimit e) : v_(std::move(e)) {}
  ConvertError(errors::MissingPart e) : v_(std::move(e)) {}
  ConvertError(errors::Io e) : v_(e) {}

  static ConvertError unsupported(std::string message) { return errors::Unsupported{std::move(message)}; }
  static ConvertError malformed(std::optional<std::string> part, std::string detail) {
    return errors::Malformed{std::move(part), std::move(detail)};
  }
  static ConvertError encrypted() { return errors::Encrypted{}; }
  static ConvertError resource_limit(std::string_view limit, std::string detail) {
    return errors::ResourceLimit{limit, std::move(detail)};
  }
  static ConvertError missing_part(std::string part) { return errors::MissingPart{std::move(part)}; }
  static ConvertError io(std::error_code code) { return errors::Io{code}; }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  const Variant& variant() const { return v_; }
  // Null when the error holds a different kind.
  template <class T>
  const T* get_if() const { return std::get_if<T>(&v_); }

  // The structural diagnostic form, e.g. Malformed { part: None, detail: "x" }.
  std::string debug_string() const;

  // Equal only when both hold the same kind and every field of it compares equal; for Io that
  // means equal error codes.
  bool operator==(const ConvertError&) const = default;

 private:
  Variant v_;
};

ConvertError malformed_error(std::string_view part, std::string_view detail);
ConvertError malformed_error_no_part(std::string_view detail);

template <class T>
using Result = Expected<T, ConvertError>;

}  // namespace converter
