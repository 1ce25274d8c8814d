/*
 * Reserves at least the requested bytes, then passes the whole resulting capacity, not just those
 * bytes, to prepare_for_filling.
 */
#include "render/markdown/output_buffer.h"

#include "base/fresh_memory.h"

namespace converter::md {

void reserve_output(std::string& out, std::size_t bytes) {
  out.reserve(bytes);
  kolvex::prepare_for_filling(out.data(), out.capacity());
}

}  // namespace converter::md
