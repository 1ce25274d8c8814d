#pragma once
// Checks on addresses and paths that come from the page before the host acts on them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The page's address on the local server: http://127.0.0.1:<port>/.
std::string local_page_address(std::uint16_t port);

// True when `uri` is on the local server's origin (http, 127.0.0.1, that port, no user info).
bool is_local_origin(std::string_view uri, std::uint16_t port);

// An absolute http or https address with a host, re-serialised by the host's own parser;
// nothing for any other scheme, user info, relative or malformed text.
std::optional<std::string> parse_web_address(std::string_view text);

// The canonical absolute path of an existing directory named by an absolute path text.
std::optional<std::filesystem::path> existing_directory(std::string_view text);

// The canonical absolute path of anything that exists, named by an absolute path text.
std::optional<std::filesystem::path> existing_path(std::string_view text);

}  // namespace app
