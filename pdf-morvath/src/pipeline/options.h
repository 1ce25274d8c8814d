#pragma once
// The records through which the engine is driven and answers.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/classify_options.h"
#include "markdown/markdown_options.h"

namespace morvath {

namespace page_selection {
struct Quick {
  bool operator==(const Quick&) const = default;
};
struct All {
  bool operator==(const All&) const = default;
};
struct Sample {
  std::uint32_t sample_size = 0;
  bool operator==(const Sample&) const = default;
};
struct Explicit {
  std::vector<std::uint32_t> pages;
  bool operator==(const Explicit&) const = default;
};
}  // namespace page_selection

// Which pages classification scans; tags in variant order 0 to 3.
using PageSelection =
    std::variant<page_selection::Quick, page_selection::All, page_selection::Sample, page_selection::Explicit>;

// Defaults are the values the converter's front end uses.
struct PdfOptions {
  PageSelection page_selection = page_selection::Sample{8};
  std::uint32_t min_text_ops = 3;
  float min_text_page_share = 0.6f;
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
  bool emit_links = true;
  bool emit_page_markers = false;
  bool remove_headers_footers = true;
  std::optional<std::set<std::uint32_t>> page_filter;
  // 0 classifies only; 1 also extracts; anything else assembles Markdown too.
  std::uint8_t extraction_mode = 2;
};

// The part of the options classification reads.
ClassifyOptions classify_options(const PdfOptions& options);

// The part of the options the Markdown assembly reads.
markdown::MarkdownOptions markdown_options(const PdfOptions& options);

struct PdfResult {
  std::vector<std::uint32_t> ocr_pages;
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> page_labels;
  std::vector<std::uint32_t> table_pages;
  std::vector<std::uint32_t> multi_column_pages;
  bool has_tables_or_columns = false;
  std::optional<std::string> markdown_text;
  std::optional<std::string> title;
  std::uint64_t processing_time_ms = 0;
  std::uint32_t page_count = 0;
  float confidence = 0;
  bool suspected_garbled = false;
  PdfType pdf_type = PdfType::TextBased;
};

// Page label texts.
inline constexpr std::string_view label_scanned = "scanned";
inline constexpr std::string_view label_no_text = "no_text";
inline constexpr std::string_view label_vector_text = "vector_text";
inline constexpr std::string_view label_suspected_garbled = "suspected_garbled_text";

// The 1-based pages classification scans, ascending, without repeats.
std::vector<std::uint32_t> select_pages(const PageSelection& selection, std::uint32_t page_count);

}  // namespace morvath
