#include "kit_routes.h"

namespace wexlid {

std::vector<KitRoute> tools_routes(std::shared_ptr<Kit> kit) {
  return {{"GET", "/_tools/manifest", false, [kit](const httplib::Request&, httplib::Response& res) {
             res.status = 200;
             res.set_content(tools_manifest_reply(*kit), "application/json");
           }}};
}

namespace {

KitRoute asset(std::string path, std::optional<std::string_view> (*content)(), const char* type) {
  return {"GET", std::move(path), true, [content, type](const httplib::Request&, httplib::Response& res) {
            const auto body = content();
            if (!body) {
              res.status = 404;
              return;
            }
            res.status = 200;
            res.set_content(body->data(), body->size(), type);
          }};
}

}  // namespace

std::vector<KitRoute> asset_routes() {
  return {asset("/wexlid.js", kit_script, kit_script_type), asset("/wexlid.css", kit_style, kit_style_type)};
}

}  // namespace wexlid
