/*
 * Parses JSON through the library's callback parser while keeping its own stack of open
 * containers, so that a key repeated within one object or nesting past max_depth throws a private
 * Refusal from inside the callback. The catch blocks turn that Refusal, or any parser exception,
 * into a JsonError. dump_json writes text that is not valid UTF-8 with U+FFFD instead of throwing.
 */
#include "strict_json.h"

#include <optional>
#include <set>
#include <vector>

namespace wexlid {
namespace {

// Thrown only from the callback to stop the parse; a type of its own keeps it apart from the
// library's exceptions in the catch blocks.
struct Refusal {
  JsonError error;
};

}  // namespace

kolvex::Expected<Json, JsonError> parse_json_strict(std::string_view text, std::size_t max_depth) {
  // One entry per open container: the keys seen so far for an object,
  // nothing for an array.
  std::vector<std::optional<std::set<std::string>>> open;
  const auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // depth counts the containers already open, so the outermost one is 0; with max_depth 256,
        // 256 nested arrays pass (the innermost is at 255) and the 257th is refused.
        if (static_cast<std::size_t>(depth) >= max_depth) {
          throw Refusal{{JsonError::Kind::TooDeep, "nesting deeper than " + std::to_string(max_depth) + " levels", {}}};
        }
        if (event == Json::parse_event_t::object_start) {
          open.emplace_back(std::set<std::string>{});
        } else {
          open.emplace_back(std::nullopt);
        }
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!open.empty()) open.pop_back();
        break;
      case Json::parse_event_t::key:
        // Only objects hold a key set, and each object gets a fresh one, so {"a":1} twice in one
        // array is fine while {"a":1,"a":2} is refused; keys compare byte for byte.
        if (!open.empty() && open.back()) {
          const auto& key = parsed.get_ref<const std::string&>();
          if (!open.back()->insert(key).second) {
            throw Refusal{{JsonError::Kind::DuplicateKey, "duplicate key `" + key + "`", key}};
          }
        }
        break;
      case Json::parse_event_t::value:
        break;
    }
    // Returning true keeps every element, so the callback only checks and never filters.
    return true;
  };
  try {
    // With exceptions allowed, syntax errors and trailing text arrive as Json::exception; comments
    // count as syntax errors.
    return Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true,
                       /*ignore_comments=*/false);
  } catch (const Refusal& r) {
    return kolvex::unexpected(r.error);
  } catch (const Json::exception& e) {
    return kolvex::unexpected(JsonError{JsonError::Kind::Syntax, e.what(), {}});
  } catch (const std::exception& e) {
    // Any other standard exception is reported as Syntax as well, since Kind has no other case for
    // it.
    return kolvex::unexpected(JsonError{JsonError::Kind::Syntax, e.what(), {}});
  }
}

std::string dump_json(const Json& value, int indent) {
  // ensure_ascii off keeps valid non-ASCII text as raw UTF-8 bytes; replace writes U+FFFD for
  // invalid bytes instead of throwing.
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace wexlid
