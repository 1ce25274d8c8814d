#include "formats/csv/reader.h"

#include <algorithm>
#include <map>

#include "conversion_limits.h"
#include "formats/csv/csv_decode.h"
#include "formats/csv/csv_records.h"
#include "builders/header_rows.h"
#include "builders/table_builder.h"

namespace converter {
namespace {

constexpr char candidates[] = {',', ';', '\t', '|'};
constexpr std::size_t sample_records = 20;

}  // namespace

char choose_csv_delimiter(std::string_view text) {
  char chosen = ',';
  std::uint32_t best = 0;
  for (char sep : candidates) {
    CsvRecordReader reader(text, sep);
    std::map<std::size_t, std::uint32_t> counts;
    for (std::size_t i = 0; i < sample_records; ++i) {
      const std::size_t fields = reader.skip();
      if (fields == 0) break;
      ++counts[fields];
    }
    std::size_t modal = 0;
    std::uint32_t records = 0;
    for (const auto& [fields, n] : counts) {
      if (n >= records) modal = fields, records = n;  // ascending keys: ties go to the larger count
    }
    if (modal < 2) continue;
    const std::uint32_t score = 1000 * records + static_cast<std::uint32_t>(std::min<std::size_t>(modal, 500));
    if (score > best) best = score, chosen = sep;
  }
  return chosen;
}

TableCell csv_field_to_cell(std::string field) {
  TableCell cell;
  Paragraph p;
  p.content.push_back(Text{std::move(field)});
  cell.content.emplace_back(std::move(p));
  return cell;
}

Result<Document> read_csv(ByteView bytes) {
  const std::string text = decode_csv_text(bytes);
  const char sep = choose_csv_delimiter(text);

  // Each cell costs a few hundred bytes in the model, so the cell count is
  // checked before any row is built.
  std::uint64_t cells = 0;
  {
    CsvRecordReader counter(text, sep);
    for (std::size_t n; (n = counter.skip()) != 0;) {
      cells += n;
      if (cells > limits::max_grid_slots) {
        return unexpected(ConvertError::resource_limit(
            limits::name::max_grid_slots,
            "csv data holds more than " + std::to_string(limits::max_grid_slots) + " cells"));
      }
    }
  }

  std::vector<TableRow> rows;
  CsvRecordReader reader(text, sep);
  std::vector<std::string> fields;
  while (reader.next(fields)) {
    TableRow row;
    row.reserve(fields.size());
    for (auto& f : fields) row.push_back(csv_field_to_cell(std::move(f)));
    rows.push_back(std::move(row));
  }

  Document doc;
  Table table = table_from_rows(std::move(rows), 0);
  if (table.rows.empty()) return doc;
  table.header_rows = infer_header_rows(table.rows, 0);
  doc.blocks.emplace_back(std::move(table));
  return doc;
}

}  // namespace converter
