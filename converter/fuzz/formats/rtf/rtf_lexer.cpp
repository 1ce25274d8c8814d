// Runs the RTF lexer over arbitrary bytes, and the destination search over
// the names the reader looks for; every token must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
  for (const char* name : {"fonttbl", "stylesheet", "listtable", "listoverridetable"}) {
    for (const converter::RtfRange& r : converter::rtf_collect_destinations(input, name))
      if (r.begin > r.end || r.end > size) std::abort();
  }
  return 0;
}
