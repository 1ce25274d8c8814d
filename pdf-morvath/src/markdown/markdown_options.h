#pragma once
// What the Markdown assembly is told to write: the body size it should use
// instead of measuring one, its fourteen switches, and the bytes it may
// write.

#include <cstdint>
#include <optional>

namespace morvath::markdown {

struct MarkdownOptions {
  std::optional<float> body_size_override;
  bool replace_dot_leaders = false;
  bool emit_headings = true;
  bool emit_lists = true;
  bool emit_code_blocks = true;
  bool drop_page_number_lines = true;
  bool link_bare_urls = true;
  bool join_spaced_hyphens = true;
  bool emit_bold = true;
  bool emit_italic = true;
  bool emit_underline_strike = true;
  bool emit_images = false;
  // Gathers link and form-field items; no link item reaches the output.
  bool emit_links = true;
  bool emit_page_markers = false;
  bool remove_headers_footers = true;
  // Past this many bytes the assembly stops, the text left as far as it
  // came and unfinished: the caller turns it into ResourceLimit.
  std::uint64_t max_output_bytes = UINT64_MAX;
};

}  // namespace morvath::markdown
