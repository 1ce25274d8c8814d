#pragma once
// The reply kinds of the HTTP API.

#include <string>

#include <httplib.h>

#include "strict_json.h"

namespace app {

inline constexpr const char* json_type = "application/json";
inline constexpr const char* text_type = "text/plain; charset=utf-8";

// 200 with a JSON body (keys in byte order, U+FFFD for non-UTF-8 text).
void reply_json(httplib::Response& res, const wexlid::Json& body);

// The failure the user should read: 200, {"error":message,"ok":false}.
void json_error(httplib::Response& res, const std::string& message);

// A refusal with a short plain text.
void reply_text(httplib::Response& res, int status, const std::string& text);

}  // namespace app
