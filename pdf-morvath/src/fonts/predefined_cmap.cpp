#include "fonts/predefined_cmap.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.h"
#include "fonts/bcmap.h"
#include "fonts/bcmap_files.h"

namespace morvath {

using kolvex::Expected;
using kolvex::unexpected;

namespace {

bool ends_with_ucs2(std::string_view name) { return name.size() >= 4 && name.substr(name.size() - 4) == "UCS2"; }

bool seen(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct Failed {};

Expected<void, Failed> read_cid_record(BcmapCursor& cursor, std::uint8_t tag, CidCMap& file) {
  const unsigned type = tag >> 5;
  const unsigned size = tag & 0x0F;
  const bool sequence = (tag & 0x10) != 0;
  file.code_width = std::max<std::uint8_t>(file.code_width, static_cast<std::uint8_t>(size + 1));
  auto count = read_bcmap_number(cursor);
  if (!count) return unexpected(Failed{});
  std::optional<std::uint16_t> previous;
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto first = read_bcmap_hex_number(cursor, size);
    auto second = type == 2 ? Expected<BcmapHex, std::string>() : read_bcmap_hex_number(cursor, size);
    if (!first || !second) return unexpected(Failed{});
    auto number = read_bcmap_number(cursor);
    if (!number) return unexpected(Failed{});
    const auto cid = static_cast<std::uint16_t>(*number & 0xFFFF);
    if (type == 2) {
      std::uint16_t code = first->low16();
      if (sequence && previous) code = static_cast<std::uint16_t>(*previous + 1);
      file.code_to_cid.set(code, cid);
      previous = code;
    } else if (type == 3) {
      file.code_to_cid.set_range(first->low16(), first->plus(*second).low16(), cid);
    }
  }
  return {};
}

}  // namespace

std::optional<PredefinedBcmap> read_predefined_bcmap(kolvex::ByteView bytes) {
  if (bytes.empty()) return std::nullopt;
  PredefinedBcmap file;
  file.map.code_width = 1;
  BcmapCursor cursor{bytes, 1};
  while (!cursor.at_end()) {
    const std::uint8_t tag = cursor.bytes[cursor.pos++];
    if (tag >= 0xE0) {
      const unsigned kind = tag & 0x1F;
      if (kind == 0 || kind == 1) {
        auto text = read_bcmap_string(cursor);
        if (!text) return std::nullopt;
        if (kind == 1) file.usecmap = std::move(*text);
      }
      continue;
    }
    if (!read_cid_record(cursor, tag, file.map)) return std::nullopt;
  }
  return file;
}

std::optional<UnicodeCMap> load_named_ucs2_cmap(std::string_view name, std::uint64_t max_file_bytes) {
  // The files of the chain, outermost first; a file that does not load ends it.
  std::vector<std::string> names;
  std::vector<UnicodeCMap> levels;
  std::optional<std::string> next{std::string(name)};
  while (next && ends_with_ucs2(*next) && !seen(names, *next) && names.size() < max_usecmap_depth) {
    names.push_back(*next);
    const auto bytes = read_bcmap_file(*next + ".bcmap", max_file_bytes);
    if (!bytes) break;
    auto file = read_ucs2_bcmap(*bytes);
    if (!file) break;
    levels.push_back(std::move(file->map));
    next = std::move(file->usecmap);
  }
  // Each level over the one it uses; a level mapping nothing counts as absent.
  std::optional<UnicodeCMap> inner;
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    UnicodeCMap map = inner ? merge_unicode_cmaps(std::move(*inner), std::move(*level)) : std::move(*level);
    inner.reset();
    if (map.singles.empty() && map.ranges.empty()) continue;
    map.code_width = 2;
    inner = std::move(map);
  }
  return inner;
}

std::optional<CidCMap> load_predefined_cmap(std::string_view name, std::uint64_t max_file_bytes) {
  std::vector<std::string> names;
  std::vector<CidCMap> levels;
  std::optional<std::string> next{std::string(name)};
  while (next && !seen(names, *next) && names.size() < max_usecmap_depth) {
    names.push_back(*next);
    const auto bytes = read_bcmap_file(*next + ".bcmap", max_file_bytes);
    if (!bytes) break;
    auto file = read_predefined_bcmap(*bytes);
    if (!file) break;
    next = std::move(file->usecmap);
    levels.push_back(std::move(file->map));
  }
  if (levels.empty()) return std::nullopt;
  // Each file's pairs over those of the CMap it uses.
  CidCMap merged = std::move(levels.back());
  for (std::size_t i = levels.size() - 1; i-- > 0;) {
    merged.code_to_cid.set_all(levels[i].code_to_cid);
    merged.code_width = std::max(merged.code_width, levels[i].code_width);
  }
  merged.identity = false;
  return merged;
}

}  // namespace morvath
