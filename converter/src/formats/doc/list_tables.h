#pragma once
// List definitions (LST with their levels) and list format overrides (LFO),
// combined into nine ready levels per override.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "formats/doc/fib.h"

namespace converter {

// A level style code of ListStyle, or this for a level without a number.
inline constexpr std::uint8_t doc_no_number = 255;

struct DocNumberTextPiece {
  bool is_level = false;
  std::uint8_t level = 0;  // is_level: the level whose number stands here
  std::string literal;     // otherwise: the text
  bool operator==(const DocNumberTextPiece&) const = default;
};

using DocNumberText = std::vector<DocNumberTextPiece>;

struct DocListLevel {
  // Shared: every override of a list copies its levels.
  std::shared_ptr<const DocNumberText> number_text;  // null when empty
  bool legal = false;
  std::uint32_t no_restart = 0;
  std::uint32_t restart_limit = 0;
  std::uint64_t start = 1;
  std::uint8_t style = 0;  // ListStyle code or doc_no_number
};

struct DocListOverride {
  std::array<std::optional<std::uint64_t>, 9> start_overrides;
  std::array<DocListLevel, 9> levels;
  std::int32_t lsid = 0;
};

// The complement of an ilfo: the list identity of an override that names no
// list, so that such overrides stay apart.
inline std::int32_t doc_unmatched_lsid(std::uint32_t ilfo) { return static_cast<std::int32_t>(~ilfo); }

struct DocParsedLevel {
  DocListLevel level;
  std::size_t next = 0;  // offset just past the LVL
};

// One LVL at `offset` of `range`; nothing when it does not fit.
std::optional<DocParsedLevel> doc_parse_lvl(ByteView range, std::size_t offset);

// Overrides by 1-based ilfo.
std::unordered_map<std::uint16_t, DocListOverride> doc_read_list_overrides(const DocFib& fib, ByteView table);

}  // namespace converter
