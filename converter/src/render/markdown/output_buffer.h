#pragma once

#include <cstddef>
#include <string>

namespace converter::md {

// Reserves the output text, ready for filling: first-touch page faults can
// cost more than the writing itself.
void reserve_output(std::string& out, std::size_t bytes);

}  // namespace converter::md
