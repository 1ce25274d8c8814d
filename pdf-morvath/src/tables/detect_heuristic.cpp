#include "tables/detect_heuristic.h"

namespace morvath {

std::vector<DetectedTable> detect_heuristic_tables(std::span<const TextItem>, float, bool, float) { return {}; }

}  // namespace morvath
