#pragma once

namespace converter::md {

// Nesting of blocks and link texts that the writer descends into. Readers
// bound their trees well below this; anything deeper is not written, so a
// hand-made tree cannot exhaust the stack.
inline constexpr unsigned max_render_depth = 320;

}  // namespace converter::md
