#pragma once
// Scripts the host runs in the page, and the start-up script it injects into it.

#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view on_dialog_script = "if(window.__onDialog)window.__onDialog('dialog')";
inline constexpr std::string_view on_drop_script = "if(window.__onDrop)window.__onDrop()";
std::string on_win_state_script(bool maximized);
// The trimmed text of the page's input field with that id; empty when there is none.
std::string field_value_script(std::string_view id);

// Name of the script message channel behind window.ipc.
inline constexpr std::string_view ipc_channel_name = "kolvexIpc";

// Defines window.ipc.postMessage and the per-run API secret, both read-only.
std::string bridge_script(std::string_view secret);

// `text` as a JavaScript string literal that is safe anywhere in a script.
std::string js_string_literal(std::string_view text);

}  // namespace app
