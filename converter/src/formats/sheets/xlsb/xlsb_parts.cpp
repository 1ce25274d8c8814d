#include "formats/sheets/xlsb/xlsb_parts.h"

#include <unordered_map>

#include "formats/sheets/cells/format_codes.h"
#include "formats/sheets/xlsb/biff12_records.h"
#include "model/inlines.h"

namespace converter {

Result<std::vector<std::string>> xlsb_read_shared_strings(ByteView part) {
  std::vector<std::string> strings;
  Biff12Reader reader{part};
  while (true) {
    TRY_ASSIGN(const auto record, xlsb_next_record(reader));
    if (!record) return strings;
    if (record->record_type != 19) continue;  // BrtSSTItem
    if (record->payload.empty()) return unexpected(xlsb_truncated_payload());
    std::size_t cursor = 1;
    TRY_ASSIGN(const std::string text, xlsb_read_wide_string(record->payload, cursor));
    strings.push_back(clean_text(text));
  }
}

Result<std::vector<SharedNumberFormat>> xlsb_read_styles(ByteView part) {
  CustomFormats custom;
  std::vector<std::uint16_t> ids;
  bool in_cell_xfs = false;
  Biff12Reader reader{part};
  while (true) {
    TRY_ASSIGN(const auto record, xlsb_next_record(reader));
    if (!record) break;
    const ByteView p = record->payload;
    switch (record->record_type) {
      case 44: {  // BrtFmt
        if (p.size() < 2) return unexpected(xlsb_truncated_payload());
        std::size_t cursor = 2;
        TRY_ASSIGN(std::string code, xlsb_read_wide_string(p, cursor));
        custom[xlsb_u16(p, 0)] = std::move(code);
        break;
      }
      case 617: in_cell_xfs = true; break;
      case 618: in_cell_xfs = false; break;
      case 47:  // BrtXF; those of the cell-style list are not cell formats
        if (!in_cell_xfs) break;
        if (p.size() < 4) return unexpected(xlsb_truncated_payload());
        ids.push_back(xlsb_u16(p, 2));
        break;
      default: break;
    }
  }
  std::vector<SharedNumberFormat> formats;
  formats.reserve(ids.size());
  std::unordered_map<std::uint32_t, SharedNumberFormat> parsed;
  for (const std::uint16_t id : ids) {
    auto it = parsed.find(id);
    if (it == parsed.end()) it = parsed.emplace(id, numformat_lookup(id, custom)).first;
    formats.push_back(it->second);
  }
  return formats;
}

}  // namespace converter
