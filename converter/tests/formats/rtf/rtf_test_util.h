#pragma once
// Reading RTF written in the tests, to the model or to Markdown.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/rtf/reader.h"
#include "render/markdown/render_markdown.h"

namespace rtf_test {

inline converter::ByteView bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The document, or an empty one after a failed expectation.
inline converter::Document read(std::string_view rtf) {
  auto doc = converter::read_rtf(bytes_of(rtf));
  EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error().debug_string()) << "\n" << rtf;
  return doc ? std::move(*doc) : converter::Document{};
}

// The Markdown of a body, wrapped in a minimal document, without the final
// line end.
inline std::string md_of(std::string_view rtf) {
  std::string out = converter::render_markdown(read(rtf));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

inline std::string md(std::string_view body) { return md_of("{\\rtf1\\ansi " + std::string(body) + "}"); }

}  // namespace rtf_test
