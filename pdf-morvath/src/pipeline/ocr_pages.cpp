#include "pipeline/ocr_pages.h"

#include <algorithm>
#include <unordered_set>

#include "pipeline/options.h"

namespace morvath {

bool has_font_problem(const PageScan& scan) { return scan.unmapped_cid_font || scan.unmapped_type3_font; }

void add_font_problem_pages(PageScanner& scanner, std::uint32_t page_count, std::map<std::uint32_t, PageScan>& page_map,
                            std::vector<std::uint32_t>& ocr_pages, const std::function<bool()>& stop) {
  std::unordered_set<std::uint32_t> listed(ocr_pages.begin(), ocr_pages.end());
  for (const auto& [page, scan] : page_map)
    if (has_font_problem(scan) && listed.insert(page).second) ocr_pages.push_back(page);
  if (listed.size() < page_count) {
    for (std::uint32_t p = 1; p <= page_count && p != 0; ++p) {
      if (page_map.contains(p) || listed.contains(p)) continue;
      if (stop && stop()) break;
      PageScan scan = scanner.scan(p - 1);
      if (!has_font_problem(scan)) continue;
      listed.insert(p);
      ocr_pages.push_back(p);
      page_map.emplace(p, scan);
    }
  }
  std::sort(ocr_pages.begin(), ocr_pages.end());
  ocr_pages.erase(std::unique(ocr_pages.begin(), ocr_pages.end()), ocr_pages.end());
}

PageLabels ocr_page_labels(const std::vector<std::uint32_t>& ocr_pages,
                           const std::map<std::uint32_t, PageScan>& page_map) {
  PageLabels labels;
  for (const std::uint32_t p : ocr_pages) {
    const auto found = page_map.find(p);
    if (found == page_map.end()) {
      add_page_label(labels, p, label_scanned);
      continue;
    }
    const PageScan& s = found->second;
    bool labelled = false;
    if (has_font_problem(s)) {
      add_page_label(labels, p, label_suspected_garbled);
      labelled = true;
    }
    if (s.vector_drawn_text) {
      add_page_label(labels, p, label_vector_text);
      labelled = true;
    }
    if (!labelled) {
      const bool shows_text = s.text_ops != 0 && s.distinct_codes != 0;
      add_page_label(labels, p, shows_text || s.has_images || s.has_large_image ? label_scanned : label_no_text);
    }
  }
  return labels;
}

}  // namespace morvath
