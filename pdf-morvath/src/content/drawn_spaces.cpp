#include "content/drawn_spaces.h"

#include <cmath>

namespace morvath::content {

void DrawnSpaces::shown(float x0, float x1, float y, float size) {
  if (!last_) return;
  const float from = std::fmin(x0, x1);
  const float to = std::fmax(x0, x1);
  // Spaces shown one after the other on one baseline part the same words.
  if (space_ && std::fabs(space_->y - y) <= 0.25f * std::fmax(space_->size, size)) {
    space_->x0 = std::fmin(space_->x0, from);
    space_->x1 = std::fmax(space_->x1, to);
    return;
  }
  space_ = Space{from, to, y, size, *last_};
}

void DrawnSpaces::made(std::vector<TextItem>& items) {
  if (items.empty()) return;
  const std::size_t index = items.size() - 1;
  if (space_ && space_->before < index) {
    TextItem& before = items[space_->before];
    TextItem& after = items[index];
    // Both on the space's baseline (NaN is on none), the space between
    // them in either order: its middle is past the one's right edge and
    // before the other's left edge, a rounding's width either way.
    const float slack = 0.25f * space_->size;
    const float middle = (space_->x0 + space_->x1) / 2;
    const float eps = 0.05f * space_->size;
    const bool on_line = std::fabs(before.y - space_->y) <= slack && std::fabs(after.y - space_->y) <= slack;
    if (on_line && before.x + before.width <= middle + eps && after.x >= middle - eps) {
      before.space_drawn_right = true;
      after.space_drawn_left = true;
    } else if (on_line && after.x + after.width <= middle + eps && before.x >= middle - eps) {
      before.space_drawn_left = true;
      after.space_drawn_right = true;
    }
  }
  space_.reset();
  last_ = index;
}

}  // namespace morvath::content
