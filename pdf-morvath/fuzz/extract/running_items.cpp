// Page-number marks over item sets decoded from the input: every float is
// taken raw, so NaN and infinities come through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/layout/running_items.h"
#include "base/text/white_space.h"
#include "extract/page_number_line.h"
#include "support/fuzz_bytes.h"

namespace {

// Texts that reach every rule: numbers, page-line words, hyphens, symbols,
// non-ASCII numbers and letters, white space.
constexpr const char* words[] = {
    "7",  "12",   "0042", "12345", "-",     "Page", "page", "of",      "OF",         "Chapter 3", "Annual report",
    "$",  "1.2",  "3/10", " ",     "Total", "2019", "\xC2\xB2", "\xD9\xA1", "\xC3\x84rger", "\xE3\x80\x80\x39",
    "", "\xFF", "Intro", "company of the year",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  morvath::fuzz::FuzzBytes in{data, size};
  // Mostly small grid values, so that items meet on lines and pages as
  // often as they scatter.
  const auto number = [&] { return in.flagged_number(5.0f, -20); };
  const std::uint32_t total_pages = in.byte() % 64;
  std::vector<morvath::TextItem> items;
  while (in.has(1) && items.size() < 4096) {
    morvath::TextItem item;
    const std::uint8_t head = in.byte();
    item.text = words[head % std::size(words)];
    if (head & 0x80) item.text += words[in.byte() % std::size(words)];
    switch ((head >> 5) & 3) {
      case 0: item.kind = morvath::ItemKind::text(); break;
      case 1: item.kind = morvath::ItemKind::form_field(); break;
      case 2: item.kind = morvath::ItemKind::image(); break;
      default: item.kind = morvath::ItemKind::text(); break;
    }
    item.page = in.byte() % 8;
    item.x = number() * 8;
    item.y = number();
    item.width = number();
    item.font_size = number() / 2;
    items.push_back(std::move(item));
  }
  const std::vector<bool> marked = morvath::mark_running_items(items, total_pages);
  if (marked.size() != items.size()) __builtin_trap();
  morvath::PageNumberCandidates candidates;
  for (const auto& item : items) candidates.push_back(morvath::page_number_candidate(item));
  const auto flags = morvath::find_running_items(items, candidates, total_pages);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (marked[i] != (flags.confirmed[i] || (candidates[i] && !flags.rejected[i]))) __builtin_trap();
    if (flags.rejected[i] && !candidates[i]) __builtin_trap();
    // Only decorations of a page number are confirmed besides the numbers.
    if (flags.confirmed[i] && !candidates[i]) {
      std::string t(kolvex::trim_white_space(items[i].text));
      for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      const bool digits = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
      if (t != "page" && t != "of" && t != "-" && !digits) __builtin_trap();
    }
    (void)morvath::is_page_number_line(items[i].text);
  }
  return 0;
}
