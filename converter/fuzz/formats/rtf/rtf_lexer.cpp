// Runs the RTF lexer over arbitrary bytes, and the destination search over
// the names the reader looks for; every token must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "formats/rtf/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const converter::ByteView input(data, size);
  converter::RtfLexer lexer{input};
  std::size_t last = 0;
  while (auto token = converter::rtf_next_token(lexer)) {
    if (lexer.pos <= last || lexer.pos > size) std::abort();
    if (token->kind == converter::RtfToken::Kind::Binary && token->offset + token->length > size) std::abort();
    last = lexer.pos;
  }
  // The one pass over all the names finds what a pass per name finds, and
  // the first code page a plain token walk finds.
  static constexpr std::string_view names[] = {"fonttbl", "stylesheet", "listtable", "listoverridetable"};
  const converter::RtfDestinationScan scan = converter::rtf_scan_destinations(input, names);
  for (std::size_t k = 0; k < std::size(names); ++k) {
    const auto alone = converter::rtf_collect_destinations(input, names[k]);
    if (alone.size() != scan.ranges[k].size()) std::abort();
    for (std::size_t i = 0; i < alone.size(); ++i) {
      const converter::RtfRange& r = alone[i];
      if (r.begin > r.end || r.end > size) std::abort();
      if (r.begin != scan.ranges[k][i].begin || r.end != scan.ranges[k][i].end) std::abort();
    }
  }
  std::optional<std::int32_t> ansicpg;
  converter::RtfLexer walk{input};
  while (auto token = converter::rtf_next_token(walk)) {
    if (token->kind == converter::RtfToken::Kind::ControlWord && token->param && token->name == "ansicpg") {
      ansicpg = token->param;
      break;
    }
  }
  if (ansicpg != scan.ansicpg) std::abort();
  return 0;
}
