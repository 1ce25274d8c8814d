#include "page_scripts.h"

#include <cstdio>

namespace app {

std::string on_win_state_script(bool maximized) {
  return std::string("if(window.__onWinState)window.__onWinState(") + (maximized ? "true" : "false") + ")";
}

std::string field_value_script(std::string_view id) {
  return "(function(){var e=document.getElementById(" + js_string_literal(id) +
         ");return e&&typeof e.value==='string'?e.value.trim():'';})()";
}

std::string js_string_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                       c == '_' || c == '.' || c >= 0x80;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    }
  }
  out += '"';
  return out;
}

std::string bridge_script(std::string_view secret) {
  std::string s;
  s += "(function(){'use strict';";
  s += "var h=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers.";
  s += ipc_channel_name;
  s += ";if(!h)return;";
  s += "var ipc=Object.freeze({postMessage:function(m){h.postMessage(String(m));}});";
  s += "Object.defineProperty(window,'ipc',{value:ipc,writable:false,configurable:false,enumerable:false});";
  s += "Object.defineProperty(window,'__KOLVEX_SECRET__',{value:";
  s += js_string_literal(secret);
  s += ",writable:false,configurable:false,enumerable:false});";
  s += "})();";
  return s;
}

}  // namespace app
