#include "formats/csv/csv_records.h"

namespace converter {
namespace {

struct StoreFields {
  std::vector<std::string>& fields;
  std::string current;
  void append(std::string_view s) { current.append(s); }
  void end_field() { fields.push_back(std::move(current)); current.clear(); }
};

// A field read in one piece is a view of the text; one whose quotes were
// undone is copied to the spill buffer, and its view made once the record
// is done (the buffer may move while it grows).
struct ViewFields {
  std::vector<std::string_view>& fields;
  std::string& spill;
  struct Spilled {
    std::size_t field;
    std::size_t from;
    std::size_t to;
  };
  std::vector<Spilled> spilled;
  std::string_view first;
  std::size_t pieces = 0;
  std::size_t spill_from = 0;

  void append(std::string_view s) {
    if (s.empty()) return;
    if (pieces == 0) {
      first = s;
    } else {
      if (pieces == 1) {
        spill_from = spill.size();
        spill.append(first);
      }
      spill.append(s);
    }
    ++pieces;
  }
  void end_field() {
    if (pieces <= 1) {
      fields.push_back(pieces == 1 ? first : std::string_view());
    } else {
      spilled.push_back(Spilled{fields.size(), spill_from, spill.size()});
      fields.emplace_back();
    }
    pieces = 0;
  }
  void finish() {
    for (const Spilled& s : spilled) fields[s.field] = std::string_view(spill).substr(s.from, s.to - s.from);
  }
};

struct CountFields {
  std::size_t count = 0;
  void append(std::string_view) {}
  void end_field() { ++count; }
};

}  // namespace

template <class Sink>
bool CsvRecordReader::read(Sink& sink) {
  const std::size_t n = text_.size();
  while (pos_ < n && (text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
  if (pos_ >= n) return false;
  while (true) {
    if (pos_ < n && text_[pos_] == '"') {
      ++pos_;
      while (pos_ < n) {
        const std::size_t q = text_.find('"', pos_);
        if (q == std::string_view::npos) {
          // An unterminated quote runs to the end of the text.
          sink.append(text_.substr(pos_));
          pos_ = n;
          break;
        }
        sink.append(text_.substr(pos_, q - pos_));
        if (q + 1 < n && text_[q + 1] == '"') {
          sink.append("\"");
          pos_ = q + 2;
          continue;
        }
        pos_ = q + 1;
        break;
      }
    }
    // Unquoted text, or what follows a closing quote, runs to a separator or
    // a line end; quotes in it are literal.
    std::size_t end = pos_;
    while (end < n && text_[end] != sep_ && text_[end] != '\r' && text_[end] != '\n') ++end;
    sink.append(text_.substr(pos_, end - pos_));
    pos_ = end;
    sink.end_field();
    if (pos_ >= n) return true;
    if (text_[pos_] == sep_) {
      ++pos_;
      continue;
    }
    pos_ += (text_[pos_] == '\r' && pos_ + 1 < n && text_[pos_ + 1] == '\n') ? 2 : 1;
    return true;
  }
}

bool CsvRecordReader::next(std::vector<std::string>& fields) {
  fields.clear();
  StoreFields sink{fields, {}};
  return read(sink);
}

bool CsvRecordReader::next(std::vector<std::string_view>& fields, std::string& spill) {
  fields.clear();
  spill.clear();
  ViewFields sink{fields, spill, {}, {}};
  if (!read(sink)) return false;
  sink.finish();
  return true;
}

std::size_t CsvRecordReader::skip() {
  CountFields sink;
  return read(sink) ? sink.count : 0;
}

}  // namespace converter
