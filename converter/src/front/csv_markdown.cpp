/*
 * Converts CSV bytes to Markdown without building a document. The bytes are decoded and a
 * delimiter is chosen. The table's row count and header rows are measured in one pass. CsvRows
 * then replays at most that many records to render_text_table_markdown, which may rewind it and
 * read them again.
 */
#include "front/csv_markdown.h"

#include "formats/csv/csv_decode.h"
#include "formats/csv/csv_records.h"
#include "formats/csv/reader.h"
#include "render/markdown/text_table.h"

namespace converter {
namespace {

// The records the table keeps, read as often as the writer asks.
class CsvRows final : public TextTableRows {
 public:
  CsvRows(std::string_view text, char separator, std::size_t rows) : reader_(text, separator), rows_(rows) {}

  void rewind() override {
    reader_.rewind();
    // The count restarts so that each pass stops at the same number of rows.
    read_ = 0;
  }
  bool next(std::vector<std::string_view>& cells) override {
    // Stopping at rows_ even when the reader has more keeps every pass equal to the shape measured
    // in csv_to_markdown.
    if (read_ == rows_ || !reader_.next(cells, spill_)) return false;
    ++read_;
    return true;
  }

 private:
  CsvRecordReader reader_;
  std::size_t rows_;
  std::size_t read_ = 0;
  std::string spill_;
};

}  // namespace

Result<std::string> csv_to_markdown(ByteView bytes, OutputBudget& budget) {
  const CsvText text = csv_text(bytes);
  const char separator = choose_csv_delimiter(text.view());
  const CsvTableShape shape = csv_table_shape(text.view(), separator);
  CsvRows rows(text.view(), separator, shape.rows);
  return render_text_table_markdown(rows, shape.header_rows, budget);
}

}  // namespace converter
