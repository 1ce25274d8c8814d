#include "formats/sheets/xlsx/cell_reference.h"

#include <limits>

namespace converter {

std::optional<std::uint64_t> read_u64_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

std::optional<std::uint32_t> read_u32_decimal(std::string_view text) {
  const auto value = read_u64_decimal(text);
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<CellPos> parse_cell_reference(std::string_view text) {
  std::size_t split = 0;
  while (split < text.size() && (text[split] < '0' || text[split] > '9')) ++split;
  if (split == 0 || split == text.size()) return std::nullopt;
  std::uint32_t column = 0;
  for (std::size_t i = 0; i < split; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return std::nullopt;
    column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    if (column > 16384) return std::nullopt;
  }
  std::uint32_t row = 0;
  for (std::size_t i = split; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + static_cast<std::uint32_t>(c - '0');
    if (row > 1048576) return std::nullopt;
  }
  if (row == 0) return std::nullopt;
  return CellPos{row - 1, column - 1};
}

}  // namespace converter
