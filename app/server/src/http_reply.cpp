/*
 * Fills an httplib response with the API's three reply shapes; json_error is reply_json with an
 * ok:false object, so such failures arrive with status 200.
 */
#include "http_reply.h"

namespace app {

void reply_json(httplib::Response& res, const wexlid::Json& body) {
  res.status = 200;
  res.set_content(wexlid::dump_json(body), json_type);
}

void json_error(httplib::Response& res, const std::string& message) {
  reply_json(res, wexlid::Json{{"ok", false}, {"error", message}});
}

void reply_text(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, text_type);
}

}  // namespace app
