#pragma once
// The rectangle detector's findings kept with the exact input they answer:
// the layout survey, the underline clean-up and the page passes often ask
// about the very same items and rectangles of a page, and the detector
// depends on its input alone. Bounded by the items and rectangles held.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "extract/page_content.h"
#include "extract/text_item.h"
#include "tables/boxed/rect_tables.h"

namespace morvath {

class RectTableMemo {
 public:
  static constexpr std::size_t max_held = 200'000;

  // Valid until the next call.
  const tables::RectTableFindings& detect(std::span<const TextItem> items, std::span<const PdfRect> rects,
                                          std::uint32_t page);

 private:
  struct Entry {
    std::vector<TextItem> items;
    std::vector<PdfRect> rects;
    tables::RectTableFindings found;
  };
  std::map<std::uint32_t, std::vector<Entry>> entries_;
  std::size_t held_ = 0;
  // The answer when the input is not kept.
  tables::RectTableFindings last_;
};

// Field by field, floats by their bits: equal items are the same input.
bool same_item(const TextItem& a, const TextItem& b);

}  // namespace morvath
