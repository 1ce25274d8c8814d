#include "markdown/column_layout_table.h"

namespace morvath::markdown {

void run_column_layout_table(const HeuristicPassContext&, std::span<const TextItem>, std::size_t, std::size_t) {}

}  // namespace morvath::markdown
