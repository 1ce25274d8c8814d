#include "pipeline/options.h"

#include <algorithm>

namespace morvath {

ClassifyOptions classify_options(const PdfOptions& o) {
  return {std::holds_alternative<page_selection::Quick>(o.page_selection), o.min_text_ops, o.min_text_page_share};
}

markdown::MarkdownOptions markdown_options(const PdfOptions& o) {
  return {o.body_size_override,   o.replace_dot_leaders, o.emit_headings,      o.emit_lists,
          o.emit_code_blocks,     o.drop_page_number_lines, o.link_bare_urls,  o.join_spaced_hyphens,
          o.emit_bold,            o.emit_italic,          o.emit_underline_strike, o.emit_images,
          o.emit_links,           o.emit_page_markers,    o.remove_headers_footers};
}

namespace {

std::vector<std::uint32_t> every_page(std::uint32_t n) {
  std::vector<std::uint32_t> pages(n);
  for (std::uint32_t i = 0; i < n; ++i) pages[i] = i + 1;
  return pages;
}

void sort_unique(std::vector<std::uint32_t>& pages) {
  std::ranges::sort(pages);
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
}

}  // namespace

std::vector<std::uint32_t> select_pages(const PageSelection& selection, std::uint32_t n) {
  if (const auto* sample = std::get_if<page_selection::Sample>(&selection)) {
    const std::uint32_t s = sample->sample_size;
    const std::uint32_t k = std::min(n, s);
    if (k == 0) return {};
    if (s >= n) return every_page(n);
    std::vector<std::uint32_t> pages{1};
    if (k >= 2) pages.push_back(n);
    if (k >= 3) {
      const std::uint32_t step = (n - 2) / (k - 1);
      for (std::uint32_t i = 1; i <= k - 2; ++i) {
        const std::uint64_t p = std::uint64_t{i} * step + 1;
        if (p < 2 || p >= n || std::ranges::find(pages, p) != pages.end()) continue;
        pages.push_back(static_cast<std::uint32_t>(p));
      }
    }
    sort_unique(pages);
    return pages;
  }
  if (const auto* list = std::get_if<page_selection::Explicit>(&selection)) {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t p : list->pages) {
      if (p - 1 < n) pages.push_back(p);
    }
    sort_unique(pages);
    return pages;
  }
  return every_page(n);
}

}  // namespace morvath
