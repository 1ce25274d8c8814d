#include "markdown/font_size_stats.h"

namespace morvath::markdown {

FontSizeStats compute_font_size_stats(std::span<const TextItem>) { return {}; }

}  // namespace morvath::markdown
