// Page-number marks over item sets decoded from the input: every float is
// taken raw, so NaN and infinities come through.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "extract/layout/running_items.h"
#include "base/text/white_space.h"
#include "extract/page_number_line.h"

namespace {

// Texts that reach every rule: numbers, page-line words, hyphens, symbols,
// non-ASCII numbers and letters, white space.
constexpr const char* words[] = {
    "7",  "12",   "0042", "12345", "-",     "Page", "page", "of",      "OF",         "Chapter 3", "Annual report",
    "$",  "1.2",  "3/10", " ",     "Total", "2019", "\xC2\xB2", "\xD9\xA1", "\xC3\x84rger", "\xE3\x80\x80\x39",
    "", "\xFF", "Intro", "company of the year",
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  float number() {
    // A flag byte picks a raw float or a small grid value, so that items
    // meet on lines and pages as often as they scatter.
    const std::uint8_t mode = byte();
    if (mode & 1) {
      std::uint32_t bits = 0;
      for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
    return static_cast<float>(mode >> 1) * 5.0f - 20;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::uint32_t total_pages = in.byte() % 64;
  std::vector<morvath::TextItem> items;
  while (!in.empty() && items.size() < 4096) {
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
    item.x = in.number() * 8;
    item.y = in.number();
    item.width = in.number();
    item.font_size = in.number() / 2;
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
