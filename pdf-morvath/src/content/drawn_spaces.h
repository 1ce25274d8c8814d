#pragma once
// Spaces a content stream shows as strings of their own, such as a word set
// in one font and the space after it in another. A space makes no item, but
// it is text: the items shown just before and just after it, on its
// baseline and on either side of it, are marked as parted by it, so that
// the line keeps the word break however narrow the gap.

#include <cstddef>
#include <optional>
#include <vector>

#include "extract/text_item.h"

namespace morvath::content {

class DrawnSpaces {
 public:
  // A string whose text is white space only was shown from x0 to x1 (page
  // space, either order) on baseline y, at that font size.
  void shown(float x0, float x1, float y, float size);
  // items.back() was just made from a shown string.
  void made(std::vector<TextItem>& items);
  // Anything else came between: an image, a form's items, a replacement
  // text. A space before it parts nothing.
  void interrupt() {
    last_.reset();
    space_.reset();
  }

 private:
  struct Space {
    float x0 = 0;
    float x1 = 0;
    float y = 0;
    float size = 0;
    std::size_t before = 0;
  };
  std::optional<std::size_t> last_;
  std::optional<Space> space_;
};

}  // namespace morvath::content
