#pragma once
// JSON request bodies: the content-type test, parsing, and decoding into the
// API's records, with the refusals a request gets before its handler runs
// (415 wrong content type, 400 not JSON, 422 wrong shape).

#include <optional>
#include <string>

#include <httplib.h>

#include "base/expected.h"
#include "strict_json.h"

namespace app {

struct BodyRefusal {
  int status = 400;
  std::string text;
};

// The body of POST /convert.
struct ConvertParams {
  std::string source;
  std::optional<std::string> output;
};

// The body of POST /batch/start.
struct BatchParams {
  std::string source;
  std::optional<std::string> output;
  bool recursive = false;
};

// application/json, or application/<anything>+json, parameters allowed.
bool is_json_content_type(const std::string& value);

// The body as one JSON value, after the content-type test.
kolvex::Expected<wexlid::Json, BodyRefusal> read_json_body(const httplib::Request& req);

kolvex::Expected<ConvertParams, BodyRefusal> decode_convert_params(const wexlid::Json& body);
kolvex::Expected<BatchParams, BodyRefusal> decode_batch_params(const wexlid::Json& body);

}  // namespace app
