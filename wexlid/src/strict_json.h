#pragma once
// JSON reading and writing with the program's rules: a key given twice in
// one object is refused, nesting is bounded, and text that is not valid
// UTF-8 is written with U+FFFD instead of failing.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace wexlid {

using Json = nlohmann::json;  // objects keep their keys in byte order

// Deep enough for any request or settings file; bounded so that writing a
// parsed value back out never recurses without limit.
inline constexpr std::size_t max_json_depth = 256;

struct JsonError {
  enum class Kind { Syntax, DuplicateKey, TooDeep };
  Kind kind = Kind::Syntax;
  std::string message;  // the parser's description, English
  std::string key;      // the repeated key for DuplicateKey
};

// Exactly one JSON value, white space around it allowed.
kolvex::Expected<Json, JsonError> parse_json_strict(std::string_view text,
                                                    std::size_t max_depth = max_json_depth);

// Compact (indent < 0) or pretty-printed; never throws on bad UTF-8.
std::string dump_json(const Json& value, int indent = -1);

}  // namespace wexlid
