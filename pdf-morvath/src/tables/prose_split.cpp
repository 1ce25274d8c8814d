#include "tables/prose_split.h"

namespace morvath {

bool is_prose_split(const DetectedTable&) { return false; }

bool row_has_numbered_heading(const std::vector<std::string>&) { return false; }

}  // namespace morvath
