/*
 * Builds one table from delimited text. The text is decoded once, and each candidate separator is
 * tried on up to 20 records before the best is kept. Every record then becomes a row of one-text
 * cells, each charged to the budget before it is made. csv_table_shape walks the same records to
 * report row and header counts, building cells only for its sample.
 */
#include "formats/csv/reader.h"

#include <algorithm>
#include <map>

#include "base/text/white_space.h"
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
    // A separator whose most common record has fewer than two fields gives no evidence and is
    // never chosen.
    if (modal < 2) continue;
    // Record count ranks first and field count second. For example, 20 records of 3 fields score
    // 20003 and beat 19 records of 40 fields at 19040. The cap of 500 keeps the field count below
    // the weight of a single record.
    const std::uint32_t score = 1000 * records + static_cast<std::uint32_t>(std::min<std::size_t>(modal, 500));
    // Strict > keeps the earlier candidate on an equal score, and ',' stays chosen when no
    // candidate qualifies.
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
  OutputBudget budget(OutputBudget::unlimited);
  return read_csv(bytes, budget);
}

Result<Document> read_csv(ByteView bytes, OutputBudget& budget) {
  const CsvText text = csv_text(bytes);
  const char sep = choose_csv_delimiter(text.view());

  std::vector<TableRow> rows;
  CsvRecordReader reader(text.view(), sep);
  std::vector<std::string_view> fields;
  std::string spill;
  while (reader.next(fields, spill)) {
    TableRow row;
    row.reserve(fields.size());
    for (std::string_view f : fields) {
      // A cell costs about its record beyond its text.
      TRY(budget.charge(f.size() + output_item_bytes, "csv cells"));
      row.push_back(csv_field_to_cell(std::string(f)));
    }
    rows.push_back(std::move(row));
  }

  Document doc;
  Table table = table_from_rows(std::move(rows), 0);
  // When the table has no rows, the document has no blocks at all.
  if (table.rows.empty()) return doc;
  table.header_rows = infer_header_rows(table.rows, 0);
  doc.blocks.emplace_back(std::move(table));
  return doc;
}

CsvTableShape csv_table_shape(std::string_view text, char separator) {
  // Only the first rows decide the header; a blank record counts only when
  // a record with text comes after it.
  std::vector<TableRow> sample;
  CsvRecordReader reader(text, separator);
  std::vector<std::string_view> fields;
  std::string spill;
  std::size_t records = 0;
  std::size_t kept = 0;
  while (reader.next(fields, spill)) {
    ++records;
    if (sample.size() < header_inference_rows) {
      TableRow row;
      row.reserve(fields.size());
      for (std::string_view f : fields) row.push_back(csv_field_to_cell(std::string(f)));
      sample.push_back(std::move(row));
    }
    // kept holds the 1-based index of the last record with non-blank text, so blank records at the
    // end drop out of the count.
    if (!std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return kolvex::is_blank(f); })) kept = records;
  }
  // Trims trailing blank records from the sample so that they play no part in header inference.
  if (sample.size() > kept) sample.resize(kept);
  return CsvTableShape{kept, infer_header_rows(sample, 0)};
}

}  // namespace converter
