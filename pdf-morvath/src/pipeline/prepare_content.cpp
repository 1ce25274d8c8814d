#include "pipeline/prepare_content.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "document/garbled_text.h"
#include "pipeline/page_content_utils.h"

namespace morvath {
namespace {

struct PageTextStats {
  std::uint64_t visible_chars = 0;
  std::uint64_t replacement_chars = 0;
  std::uint64_t replacement_items = 0;
  std::uint64_t longest_replacement_run = 0;
  LetterStats letter_stats;
};

bool is_private_use(char32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

bool private_use_garbled(std::string_view t) {
  std::uint64_t letters = 0, private_use = 0, run = 0, longest = 0;
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    if (kolvex::is_white_space(c)) {
      run = 0;
      continue;
    }
    ++letters;
    if (is_private_use(c)) {
      ++private_use;
      longest = std::max(longest, ++run);
    } else {
      run = 0;
    }
  }
  return private_use > 0 && (longest >= 3 || (2 * private_use >= letters && private_use != 1 && letters >= 5));
}

bool control_character_word(std::string_view t) {
  std::uint64_t chars = 0, controls = 0;
  const auto word_end = [&] {
    const bool hit = chars >= 5 && controls >= 2 && 20 * controls >= chars;
    chars = controls = 0;
    return hit;
  };
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = kolvex::next_utf8_char(t, pos);
    if (kolvex::is_white_space(c)) {
      if (word_end()) return true;
      continue;
    }
    ++chars;
    if (c >= 0x80 && c <= 0x9F) ++controls;
  }
  return word_end();
}

template <typename Shape>
void keep_filtered(std::vector<Shape>& shapes, const PageFilter& filter) {
  std::erase_if(shapes, [&](const Shape& s) { return !filter.contains(s.page); });
}

}  // namespace

void retain_items_off_pages(std::vector<TextItem>& items, const std::set<std::uint32_t>& pages) {
  std::erase_if(items, [&](const TextItem& i) { return pages.contains(i.page); });
}

void retain_shapes_off_pages(std::vector<PdfRect>& shapes, const std::set<std::uint32_t>& pages) {
  std::erase_if(shapes, [&](const PdfRect& s) { return pages.contains(s.page); });
}

void retain_shapes_off_pages(std::vector<LineSegment>& shapes, const std::set<std::uint32_t>& pages) {
  std::erase_if(shapes, [&](const LineSegment& s) { return pages.contains(s.page); });
}

bool item_text_garbled(std::string_view t) {
  return dollar_substitution(t) || private_use_garbled(t) || text_looks_garbled(t) || control_character_word(t);
}

PreparedContent prepare_content(ExtractionResult extraction, PdfType pdf_type,
                                const std::vector<std::uint32_t>& ocr_pages, std::uint32_t page_count,
                                const std::optional<std::set<std::uint32_t>>& page_filter, PdfServices& services) {
  PreparedContent out;
  const PageFilter filter{page_filter};
  std::vector<TextItem>& items = extraction.items;

  // OCR pages of a text document whose extracted text is garbage lose their content.
  if (pdf_type == PdfType::TextBased && !ocr_pages.empty()) {
    std::unordered_map<std::uint32_t, std::string> texts;
    for (const std::uint32_t p : ocr_pages)
      if (filter.contains(p)) texts.emplace(p, std::string());
    if (!texts.empty()) {
      for (const TextItem& item : items) {
        const auto found = texts.find(item.page);
        if (found != texts.end()) found->second += item.text;
      }
      std::set<std::uint32_t> garbled;
      for (const auto& [p, text] : texts)
        if (text_looks_garbled(text)) garbled.insert(p);
      if (!garbled.empty()) {
        for (const std::uint32_t p : garbled) add_page_label(out.garbled_labels, p, label_suspected_garbled);
        retain_items_off_pages(items, garbled);
        retain_shapes_off_pages(extraction.rects, garbled);
        retain_shapes_off_pages(extraction.segments, garbled);
      }
    }
  }

  keep_filtered(extraction.rects, filter);
  keep_filtered(extraction.segments, filter);
  out.rects = std::move(extraction.rects);
  out.segments = std::move(extraction.segments);
  for (const std::uint32_t p : extraction.font_check_pages)
    if (filter.contains(p)) out.font_check_failed_pages.insert(p);

  StrippedItems stripped = strip_page_number_items(items, page_count, services);
  // Kept in place: a second array of every item would be fresh memory.
  out.removal_flags.reserve(items.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!filter.contains(items[i].page)) continue;
    if (kept != i) items[kept] = std::move(items[i]);
    out.removal_flags.push_back(stripped.removed[i]);
    ++kept;
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
  out.items = std::move(items);
  for (const std::uint32_t p : stripped.pages)
    if (filter.contains(p)) out.page_number_pages.insert(p);

  PageLabels item_labels;
  std::map<std::uint32_t, PageTextStats> stats;
  for (const TextItem& item : out.items) {
    if (!item.kind.is_text()) continue;
    const std::uint32_t p = item.page;
    PageTextStats& s = stats[p];
    for (std::size_t pos = 0; pos < item.text.size();)
      if (!kolvex::is_white_space(kolvex::next_utf8_char(item.text, pos))) ++s.visible_chars;
    count_letter_stats(s.letter_stats, item.text);
    const std::string_view t = kolvex::trim_white_space(item.text);
    if (t.empty()) continue;
    if (item_text_garbled(t)) {
      add_page_label(item_labels, p, label_suspected_garbled);
      continue;
    }
    std::uint64_t count = 0, run = 0, longest = 0;
    for (std::size_t pos = 0; pos < t.size();) {
      if (kolvex::next_utf8_char(t, pos) == 0xFFFD) {
        ++count;
        longest = std::max(longest, ++run);
      } else {
        run = 0;
      }
    }
    if (longest >= 2 || count >= 3) {
      s.replacement_chars += count;
      s.replacement_items += 1;
      s.longest_replacement_run = std::max(s.longest_replacement_run, longest);
    }
  }

  for (const auto& [p, s] : stats) {
    if (item_labels.contains(p)) continue;
    const std::uint64_t r = s.replacement_chars, v = s.visible_chars, n = s.replacement_items;
    const std::uint64_t run = s.longest_replacement_run;
    bool garbled = false;
    if (r > 0 && v > 0) {
      if (v < 81 && run >= 2) {
        garbled = true;
      } else {
        // r counts characters of the page's text, so the product cannot wrap.
        const std::uint64_t ratio = (r * 10000) / v;
        garbled = n >= 3 ? ratio >= 250 : (r >= 12 && ratio >= 500) || (run >= 8 && ratio >= 250);
      }
    }
    if (!garbled) garbled = letters_look_substituted(s.letter_stats);
    if (garbled) add_page_label(item_labels, p, label_suspected_garbled);
  }

  for (const auto& entry : item_labels) out.garbled_pages.push_back(entry.first);
  merge_page_labels(out.garbled_labels, std::move(item_labels));
  return out;
}

}  // namespace morvath
