// The Markdown clean-up over any text; the first byte picks the switches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text/white_space.h"
#include "markdown/postprocess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  morvath::markdown::MarkdownOptions options;
  const std::uint8_t flags = data[0];
  options.replace_dot_leaders = flags & 1;
  options.join_spaced_hyphens = flags & 2;
  options.drop_page_number_lines = flags & 4;
  options.link_bare_urls = flags & 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string out = morvath::markdown::postprocess_markdown(text, options);
  // Exactly one line feed at the end and no white space around the text.
  if (out.empty() || out.back() != '\n') std::abort();
  const std::string_view body(out.data(), out.size() - 1);
  if (kolvex::trim_white_space(body) != body) std::abort();
  return 0;
}
