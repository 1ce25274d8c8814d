/*
 * Turns a request body into ConvertParams or BatchParams, or into a BodyRefusal carrying the HTTP
 * status and message. The status is 415 for a content type that is not JSON and 400 for text that
 * does not parse. It is 422 for a duplicate key or a value of the wrong shape. Members other than
 * the ones read are ignored.
 */
#include "json_body.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

constexpr const char* parse_prefix = "Failed to parse the request body as JSON: ";
constexpr const char* shape_prefix = "Failed to deserialize the JSON body into the target type: ";

// Trims isspace characters at both ends and lowercases with std::tolower.
std::string lower_trimmed(std::string s) {
  const auto not_space = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), not_space));
  s.erase(std::find_if(s.rbegin(), s.rend(), not_space).base(), s.end());
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Booleans and numbers show their value, strings and containers only their kind: 5 gives "integer
// `5`".
std::string type_of(const wexlid::Json& v) {
  switch (v.type()) {
    case wexlid::Json::value_t::null: return "null";
    case wexlid::Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case wexlid::Json::value_t::number_integer:
    case wexlid::Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case wexlid::Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case wexlid::Json::value_t::string: return "string";
    case wexlid::Json::value_t::array: return "sequence";
    case wexlid::Json::value_t::object: return "map";
    default: return "value";
  }
}

kolvex::Unexpected<BodyRefusal> shape_error(const std::string& detail) {
  return kolvex::unexpected(BodyRefusal{422, shape_prefix + detail});
}

// A text member: required or optional-and-nullable.
kolvex::Expected<std::optional<std::string>, BodyRefusal> text_field(const wexlid::Json& body, const char* key,
                                                                     bool required, const char* record) {
  // A missing optional field and a null one both give an empty optional; null is refused when
  // required. Example: {"source": 3} gives "invalid type: integer `3`, expected a string for field
  // `source` of struct ConvertParams".
  const auto it = body.find(key);
  if (it == body.end()) {
    if (required) return shape_error(std::string("missing field `") + key + "`");
    return std::optional<std::string>{};
  }
  if (it->is_string()) return std::optional<std::string>(it->get<std::string>());
  if (it->is_null() && !required) return std::optional<std::string>{};
  return shape_error("invalid type: " + type_of(*it) + ", expected a string for field `" + key + "` of " + record);
}

kolvex::Expected<void, BodyRefusal> require_object(const wexlid::Json& body, const char* record) {
  if (!body.is_object()) return shape_error("invalid type: " + type_of(body) + ", expected " + record);
  return {};
}

}  // namespace

bool is_json_content_type(const std::string& value) {
  // Only the media type before any ';' counts. Example: "Application/JSON; charset=utf-8" matches;
  // "application/+json" does not, since the suffix needs a non-empty name before it.
  const std::string mime = lower_trimmed(value.substr(0, value.find(';')));
  const auto slash = mime.find('/');
  if (slash == std::string::npos || mime.substr(0, slash) != "application") return false;
  const std::string subtype = mime.substr(slash + 1);
  return subtype == "json" || (subtype.size() > 5 && subtype.ends_with("+json"));
}

kolvex::Expected<wexlid::Json, BodyRefusal> read_json_body(const httplib::Request& req) {
  // A missing header is refused like a wrong one.
  if (!req.has_header("Content-Type") || !is_json_content_type(req.get_header_value("Content-Type"))) {
    return kolvex::unexpected(BodyRefusal{415, "Expected request with `Content-Type: application/json`"});
  }
  auto parsed = wexlid::parse_json_strict(req.body);
  if (!parsed) {
    const auto& e = parsed.error();
    // A duplicate key is a shape error, so it gets 422 rather than 400.
    if (e.kind == wexlid::JsonError::Kind::DuplicateKey) return shape_error("duplicate field `" + e.key + "`");
    return kolvex::unexpected(BodyRefusal{400, parse_prefix + e.message});
  }
  return std::move(*parsed);
}

kolvex::Expected<ConvertParams, BodyRefusal> decode_convert_params(const wexlid::Json& body) {
  static constexpr const char* record = "struct ConvertParams";
  // Checks run in order, object then source then output, and the first failure is the one
  // reported.
  if (auto ok = require_object(body, record); !ok) return kolvex::unexpected(std::move(ok).error());
  auto source = text_field(body, "source", true, record);
  if (!source) return kolvex::unexpected(std::move(source).error());
  auto output = text_field(body, "output", false, record);
  if (!output) return kolvex::unexpected(std::move(output).error());
  // source always holds a value here, since a required field yields either text or an error.
  return ConvertParams{std::move(**source), std::move(*output)};
}

kolvex::Expected<BatchParams, BodyRefusal> decode_batch_params(const wexlid::Json& body) {
  static constexpr const char* record = "struct BatchParams";
  if (auto ok = require_object(body, record); !ok) return kolvex::unexpected(std::move(ok).error());
  auto source = text_field(body, "source", true, record);
  if (!source) return kolvex::unexpected(std::move(source).error());
  auto output = text_field(body, "output", false, record);
  if (!output) return kolvex::unexpected(std::move(output).error());
  BatchParams params{std::move(**source), std::move(*output), false};
  // Absent means false; null or any other non-boolean is refused with 422.
  if (const auto it = body.find("recursive"); it != body.end()) {
    if (!it->is_boolean()) {
      return shape_error("invalid type: " + type_of(*it) + ", expected a boolean for field `recursive` of " + record);
    }
    params.recursive = it->get<bool>();
  }
  return params;
}

}  // namespace app
