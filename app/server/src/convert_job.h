#pragma once
// One document through the converter, and the messages the user sees.

#include <filesystem>
#include <functional>
#include <string>

#include "convert.h"

namespace app {

// True when the converter knows the file name's last extension (ASCII case
// ignored); a name whose only dot is its first character has none.
bool is_supported_extension(const std::filesystem::path& path);

// The Chinese message of a ConvertError's variant; for Unsupported,
// Malformed and Io the converter's reason follows it.
std::string convert_error_message(const converter::ConvertError& error);

// Reads the whole file, recognises the format by content and then by the
// name, and converts it. Blocks: run it on the blocking pool.
converter::Result<std::string> run_convert_job(const std::filesystem::path& path);

// How a document becomes Markdown; the batch worker takes one so that tests
// and benchmarks can substitute their own.
using ConvertFn = std::function<converter::Result<std::string>(const std::filesystem::path&)>;

}  // namespace app
