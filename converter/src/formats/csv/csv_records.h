#pragma once
// Record reader for delimited text: one separator byte, '"' quoting with
// doubled quotes, records ending at CR, LF or CR LF, ragged rows allowed,
// nothing trimmed. Lines with nothing on them give no record.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace converter {

class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char separator) : text_(text), sep_(separator) {}

  // The next record's fields; false at the end of the text.
  bool next(std::vector<std::string>& fields);
  // The next record's fields as views, into the text where a field is one
  // piece of it and into `spill` (rewritten for each record) where quotes
  // were undone; false at the end of the text.
  bool next(std::vector<std::string_view>& fields, std::string& spill);
  // The next record's field count without keeping the fields; 0 at the end.
  std::size_t skip();
  // Starts again at the beginning of the text.
  void rewind() { pos_ = 0; }

 private:
  template <class Sink>
  bool read(Sink& sink);

  std::string_view text_;
  char sep_;
  std::size_t pos_ = 0;
};

}  // namespace converter
