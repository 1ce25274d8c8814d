#pragma once
// The kit's two route groups, for the host to merge into its server after
// its own routes: the tools manifest, and the kit's script and style sheet.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "kit.h"

namespace wexlid {

struct KitRoute {
  std::string method;  // "GET"
  std::string path;
  // Fixed public content that any page may load; everything else is API
  // the host guards.
  bool static_asset = false;
  std::function<void(const httplib::Request&, httplib::Response&)> handler;
};

// GET /_tools/manifest
std::vector<KitRoute> tools_routes(std::shared_ptr<Kit> kit);

// GET /wexlid.js and GET /wexlid.css (absent from the build: 404)
std::vector<KitRoute> asset_routes();

}  // namespace wexlid
