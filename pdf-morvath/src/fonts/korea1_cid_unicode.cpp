#include "fonts/korea1_cid_unicode.h"

#include <array>

namespace morvath {
namespace {

struct Run {
  std::uint16_t first_cid;
  std::uint16_t first_code_point;
  std::uint16_t length;
};

constexpr Run runs[] = {
#include "fonts/data/korea1_cid_unicode_runs.inc"
};

constexpr std::array<Korea1Row, korea1_row_count> expand() {
  std::array<Korea1Row, korea1_row_count> rows{};
  std::size_t n = 0;
  for (const Run& run : runs)
    for (std::uint16_t i = 0; i < run.length; ++i)
      rows[n++] = {static_cast<std::uint16_t>(run.first_cid + i), static_cast<std::uint16_t>(run.first_code_point + i)};
  return rows;
}

constexpr std::size_t row_total() {
  std::size_t n = 0;
  for (const Run& run : runs) n += run.length;
  return n;
}
static_assert(row_total() == korea1_row_count);

constexpr std::array<Korea1Row, korea1_row_count> rows = expand();

}  // namespace

std::span<const Korea1Row> korea1_cid_unicode() { return rows; }

}  // namespace morvath
