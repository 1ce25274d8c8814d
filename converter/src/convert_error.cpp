/*
 * Renders a ConvertError as a structured debug string, one shape per kind, with every text field
 * quoted and escaped by append_quoted. The two constructors at the end copy their views into owned
 * strings.
 */
#include "convert_error.h"

#include <cstdio>

namespace converter {
namespace {

void append_quoted(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

std::string ConvertError::debug_string() const {
  std::string out;
  switch (kind()) {
    case Kind::Unsupported:
      out = "Unsupported(";
      append_quoted(out, std::get<errors::Unsupported>(v_).message);
      out += ")";
      break;
    case Kind::Malformed: {
      const auto& e = std::get<errors::Malformed>(v_);
      out = "Malformed { part: ";
      if (e.part) {
        out += "Some(";
        append_quoted(out, *e.part);
        out += ")";
      } else {
        out += "None";
      }
      out += ", detail: ";
      append_quoted(out, e.detail);
      out += " }";
      break;
    }
    case Kind::Encrypted:
      out = "Encrypted";
      break;
    case Kind::ResourceLimit: {
      const auto& e = std::get<errors::ResourceLimit>(v_);
      out = "ResourceLimit { limit: ";
      append_quoted(out, e.limit);
      out += ", detail: ";
      append_quoted(out, e.detail);
      out += " }";
      break;
    }
    case Kind::MissingPart:
      out = "MissingPart { part: ";
      append_quoted(out, std::get<errors::MissingPart>(v_).part);
      out += " }";
      break;
    case Kind::Io: {
      const auto& e = std::get<errors::Io>(v_);
      // Io shows the numeric code and the message its error category gives for it.
      out = "Io(Os { code: " + std::to_string(e.code.value()) + ", message: ";
      append_quoted(out, e.code.message());
      out += " })";
      break;
    }
  }
  return out;
}

ConvertError malformed_error(std::string_view part, std::string_view detail) {
  // Both views are copied, so the error owns its text after the caller's buffers are gone.
  return ConvertError::malformed(std::string(part), std::string(detail));
}

// part stays empty, which debug_string prints as None.
ConvertError malformed_error_no_part(std::string_view detail) {
  return ConvertError::malformed(std::nullopt, std::string(detail));
}

}  // namespace converter
