/*
 * Tests for a PDF header and, for bytes without one, guesses a short description. Both functions
 * first skip a UTF-8 byte-order mark and ASCII white space. The header test looks only inside the
 * first 1024 bytes. The guesser checks markup and JSON openings on the skipped text and image and
 * ZIP signatures on the raw bytes. It then judges the share of printable bytes in the first 512.
 */
#include "front/pdf_sniff.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace converter {
namespace {

constexpr std::size_t header_window = 1024;
constexpr std::size_t text_window = 512;

// Tab, line feed, form feed, carriage return, space; not vertical tab.
bool is_ascii_white(std::uint8_t b) { return b == 9 || b == 10 || b == 12 || b == 13 || b == 32; }

bool starts_with(ByteView bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

bool starts_with_folded(ByteView bytes, std::string_view lower_prefix) {
  if (bytes.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    std::uint8_t b = bytes[i];
    // Only ASCII upper case is folded, so lower_prefix must be written in lower case.
    if (b >= 'A' && b <= 'Z') b = static_cast<std::uint8_t>(b - 'A' + 'a');
    if (b != static_cast<std::uint8_t>(lower_prefix[i])) return false;
  }
  return true;
}

// After a byte-order mark and white space.
ByteView skip_bom_and_white(ByteView bytes) {
  if (starts_with(bytes, "\xEF\xBB\xBF")) bytes = bytes.subspan(3);
  const auto it = std::find_if_not(bytes.begin(), bytes.end(), is_ascii_white);
  return bytes.subspan(static_cast<std::size_t>(it - bytes.begin()));
}

}  // namespace

bool has_pdf_header(ByteView bytes) {
  // The window is cut before skipping. "%PDF-" must therefore end within the first 1024 bytes,
  // counting the mark and white space before it.
  const ByteView window = skip_bom_and_white(bytes.first(std::min(bytes.size(), header_window)));
  return starts_with(window, "%PDF-");
}

std::string sniff_non_pdf(ByteView bytes) {
  const ByteView rest = skip_bom_and_white(bytes);
  if (starts_with_folded(rest, "<!doctype html")) return "file appears to be HTML";
  for (std::string_view tag : {"<body", "<head", "<html"}) {
    if (starts_with_folded(rest, tag)) return "file appears to be HTML";
  }
  // The HTML tests come first, so HTML is not reported as XML.
  if (starts_with(rest, "<") && !starts_with(rest, "<%")) return "file appears to be XML";
  if (starts_with(rest, "{") || starts_with(rest, "[")) return "file appears to be JSON";
  if (starts_with(bytes, "\x89PNG")) return "file appears to be a PNG image";
  if (starts_with(bytes, "\xFF\xD8\xFF")) return "file appears to be a JPEG image";
  if (starts_with(bytes, "PK\x03\x04")) return "file appears to be a ZIP archive (possibly an Office document)";
  const ByteView head = bytes.first(std::min(bytes.size(), text_window));
  const auto printable = std::count_if(head.begin(), head.end(), [](std::uint8_t b) {
    return (b >= 0x21 && b <= 0x7E) || is_ascii_white(b);
  });
  // More than three quarters must be printable. For example, a 512-byte head needs at least 385
  // such bytes. An empty input fails this test and falls to the generic message.
  if (static_cast<std::size_t>(printable) > 3 * head.size() / 4) return "file appears to be plain text";
  return "file is not a PDF";
}

}  // namespace converter
