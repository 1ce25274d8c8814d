#include "content/content_tokenizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>


namespace morvath::content {

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Byte classes, looked up once per byte.
constexpr std::uint8_t white_class = 1;
constexpr std::uint8_t delimiter_class = 2;
constexpr std::uint8_t string_stop_class = 4;

constexpr std::array<std::uint8_t, 256> byte_classes = [] {
  std::array<std::uint8_t, 256> classes{};
  for (const std::uint8_t b : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) classes[b] |= white_class;
  for (const char c : std::string_view("()<>[]{}/%")) classes[static_cast<std::uint8_t>(c)] |= delimiter_class;
  for (const char c : std::string_view("()\\")) classes[static_cast<std::uint8_t>(c)] |= string_stop_class;
  return classes;
}();

bool is_white(std::uint8_t b) { return (byte_classes[b] & white_class) != 0; }
bool is_delimiter(std::uint8_t b) { return (byte_classes[b] & delimiter_class) != 0; }
// Either ends a regular token.
bool ends_token(std::uint8_t b) { return (byte_classes[b] & (white_class | delimiter_class)) != 0; }
bool is_string_stop(std::uint8_t b) { return (byte_classes[b] & string_stop_class) != 0; }

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

bool is_keyword_byte(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '"' || b == '\'' || b == '*';
}

int hex_value(std::uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

std::string_view view(kolvex::ByteView data, std::size_t from, std::size_t to) {
  return {reinterpret_cast<const char*>(data.data()) + from, to - from};
}

// Finds where an inline image's data ends: the first white-space byte at or
// after `from` followed by "EI" and white space (or, when `at_end_too`, the
// end of the data). Returns the index of that first white-space byte.
// `no_end_from` remembers a start from which the search failed, since any
// later start fails too: many images without EI stay linear.
std::size_t find_inline_image_end(kolvex::ByteView data, std::size_t from, bool at_end_too, std::size_t& no_end_from) {
  if (from >= no_end_from) return npos;
  const std::string_view text = view(data, 0, data.size());
  std::size_t at = from + 1;
  while (true) {
    const std::size_t pos = text.find("EI", at);
    if (pos == std::string_view::npos) break;
    const std::size_t after = pos + 2;
    const bool closed = after < data.size() ? is_white(data[after]) : at_end_too;
    if (pos >= from + 1 && is_white(data[pos - 1]) && closed) return pos - 1;
    at = pos + 1;
  }
  no_end_from = from;
  return npos;
}

// Past a run of white space that repeats `data[i]` (padding), eight bytes at
// a time, then to the first byte that is not white.
std::size_t skip_white(kolvex::ByteView data, std::size_t i) {
  const std::size_t n = data.size();
  // Most white space is one byte between tokens.
  if (i + 1 < n && data[i + 1] == data[i]) {
    const std::uint64_t repeated = data[i] * std::uint64_t{0x0101010101010101U};
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, data.data() + i, 8);
      if (word != repeated) break;
    }
  }
  while (i < n && is_white(data[i])) ++i;
  return i;
}

// Where the next '(', ')' or backslash lies: the bytes between go over in
// bulk. Each byte's place comes from memchr and is kept until passed; the
// scans only move forward, so every byte is searched at most once per kind.
class StringStops {
 public:
  // The first stop at or after `from`, or the end of the data.
  std::size_t next(kolvex::ByteView data, std::size_t from) {
    if (from >= data.size()) return data.size();
    return std::min({open_.next(data, from), close_.next(data, from), escape_.next(data, from)});
  }

 private:
  class NextByte {
   public:
    explicit NextByte(std::uint8_t byte) : byte_(byte) {}
    std::size_t next(kolvex::ByteView data, std::size_t from) {
      if (none_left_) return data.size();
      if (found_ != npos && found_ >= from) return found_;
      const void* hit = std::memchr(data.data() + from, byte_, data.size() - from);
      if (hit == nullptr) {
        none_left_ = true;
        return data.size();
      }
      found_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data.data());
      return found_;
    }

   private:
    std::uint8_t byte_;
    std::size_t found_ = npos;
    bool none_left_ = false;
  };

  NextByte open_{'('};
  NextByte close_{')'};
  NextByte escape_{'\\'};
};

}  // namespace

bool Operand::number(float& out) const {
  if (kind == OperandKind::Real) {
    out = real;
    return true;
  }
  if (kind == OperandKind::Integer) {
    out = static_cast<float>(integer);
    return true;
  }
  return false;
}

std::string_view OperationList::bytes(const Operand& operand) const {
  if (operand.kind != OperandKind::Name && operand.kind != OperandKind::String) return {};
  if (operand.kind == OperandKind::String && operand.boolean)
    return {reinterpret_cast<const char*>(source_.data()) + operand.offset, operand.count};
  return bytes(operand.offset, operand.count);
}

const Operand* OperationList::children(const Operand& operand) const {
  if (operand.kind != OperandKind::Array && operand.kind != OperandKind::Dictionary) return nullptr;
  return pool_.data() + operand.offset;
}

const Operand* OperationList::find(const Operand& dictionary, std::string_view key) const {
  if (dictionary.kind != OperandKind::Dictionary) return nullptr;
  const Operand* entries = children(dictionary);
  for (std::uint32_t i = 0; i + 1 < dictionary.count; i += 2)
    if (bytes(entries[i]) == key) return &entries[i + 1];
  return nullptr;
}

ContentCounts scan_content(kolvex::ByteView data, std::uint64_t limit) {
  const std::size_t n = data.size();
  std::size_t i = 0;
  ContentCounts counts;
  std::uint64_t& count = counts.operators;
  std::size_t no_image_end_from = npos;
  StringStops string_stops;
  // Open arrays, and whether a string came since the last cut counted.
  std::size_t arrays = 0;
  bool string_in_array = false;
  while (i < n && count <= limit) {
    const std::uint8_t b = data[i];
    if (is_white(b)) {
      i = skip_white(data, i);
    } else if (b == '%') {
      while (i < n && data[i] != 0x0D && data[i] != 0x0A) ++i;
    } else if (b == '(') {
      const std::size_t start = i;
      std::size_t depth = 1;
      ++i;
      while (depth > 0) {
        i = string_stops.next(data, i);
        if (i >= n) break;
        const std::uint8_t c = data[i];
        if (c == '\\') {
          i += 2;
          continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        ++i;
      }
      if (i > n) i = n;
      ++counts.operands;
      counts.text_bytes += i - start;
      counts.literal_bytes += i - start;
      string_in_array = arrays > 0;
    } else if (b == '<') {
      ++counts.operands;
      if (i + 1 < n && data[i + 1] == '<') {
        i += 2;
      } else {
        string_in_array = arrays > 0;
        const std::size_t start = i;
        ++i;
        while (i < n && data[i] != '>') ++i;
        counts.text_bytes += (i - start) / 2 + 1;
        if (i >= n) break;
        ++i;
      }
    } else if (b == '>') {
      i += (i + 1 < n && data[i + 1] == '>') ? 2 : 1;
    } else if (b == '[') {
      ++counts.operands;
      ++arrays;
      ++i;
    } else if (b == ']') {
      if (arrays > 0) --arrays;
      ++i;
    } else if (b == '/') {
      const std::size_t start = i;
      ++i;
      while (i < n && !ends_token(data[i])) ++i;
      ++counts.operands;
      counts.text_bytes += i - start;
    } else if (b == '+' || b == '-' || b == '.' || is_digit(b)) {
      const std::size_t start = i;
      if (b == '+' || b == '-') ++i;
      while (i < n && is_digit(data[i])) ++i;
      if (i < n && data[i] == '.') {
        ++i;
        while (i < n && is_digit(data[i])) ++i;
      }
      ++counts.operands;
      // Past the limit the count is settled: the operators alone are read on.
      if (b == '-' && string_in_array && counts.tj_cuts <= limit) {
        double value = 0;
        std::from_chars(reinterpret_cast<const char*>(data.data()) + start,
                        reinterpret_cast<const char*>(data.data()) + i, value);
        if (value < least_tj_cut) {
          ++counts.tj_cuts;
          string_in_array = false;
        }
      }
    } else if (is_keyword_byte(b)) {
      std::size_t j = i;
      while (j < n && is_keyword_byte(data[j])) ++j;
      const std::string_view word = view(data, i, j);
      i = j;
      if (word == "true" || word == "false" || word == "null") {
        ++counts.operands;
        continue;
      }
      ++count;
      counts.text_bytes += word.size();
      // An operator ends any array the parse had open.
      arrays = 0;
      string_in_array = false;
      if (word == "BI" && j < n && is_white(data[j])) {
        const std::size_t start = j + 1;
        const std::size_t end = find_inline_image_end(data, start, false, no_image_end_from);
        i = end == npos ? start : end + 3;
      }
    } else {
      ++i;
    }
  }
  return counts;
}

std::uint64_t count_operators(kolvex::ByteView data, std::uint64_t limit) {
  return scan_content(data, limit).operators;
}

class ContentParser {
 public:
  // With `source`, the list takes the data over and literal strings without
  // escapes stay views of it.
  ContentParser(kolvex::ByteView data, const ContentCounts& sizes, kolvex::Bytes* source = nullptr,
                OperationList&& storage = {})
      : data_(data), source_(source), out_(std::move(storage)) {
    out_.clear();
    // Estimates only; the vectors still grow past them. Never more than the
    // data could hold, whatever the counts say.
    const std::uint64_t most = data.size() + 1;
    const std::uint64_t arena = source != nullptr && sizes.literal_bytes <= sizes.text_bytes
                                    ? sizes.text_bytes - sizes.literal_bytes
                                    : sizes.text_bytes;
    reserve(out_.operations_, std::min(sizes.operators + 1, most), most);
    reserve(out_.operands_, std::min(sizes.operands + 1, most), most);
    reserve(out_.arena_, std::min(arena + 16, most + 16), most + 16);
    levels_.push_back({OperandKind::Null, {}});
  }

  OperationList run() {
    const std::size_t n = data_.size();
    while (i_ < n) {
      const std::uint8_t b = data_[i_];
      // Numbers and operators are most of a page: one lookup sends them on.
      const std::uint8_t kind = byte_classes[b] & (white_class | delimiter_class);
      if (kind == 0) {
        regular_token();
      } else if (kind == white_class) {
        i_ = skip_white(data_, i_);
      } else if (b == '%') {
        while (i_ < n && data_[i_] != 0x0D && data_[i_] != 0x0A) ++i_;
      } else if (b == '(') {
        literal_string();
      } else if (b == '<') {
        if (i_ + 1 < n && data_[i_ + 1] == '<') {
          i_ += 2;
          open_container(OperandKind::Dictionary);
        } else {
          hex_string();
        }
      } else if (b == '>') {
        if (i_ + 1 < n && data_[i_ + 1] == '>' && top().kind == OperandKind::Dictionary) {
          i_ += 2;
          close_container();
        } else {
          i_ += (i_ + 1 < n && data_[i_ + 1] == '>') ? 2 : 1;
          bad_token();
        }
      } else if (b == '[') {
        ++i_;
        open_container(OperandKind::Array);
      } else if (b == ']') {
        ++i_;
        if (top().kind == OperandKind::Array)
          close_container();
        else
          bad_token();
      } else if (b == '/') {
        name();
      } else {  // ) { }
        ++i_;
        bad_token();
      }
    }
    // Operands no operation took.
    out_.operands_.resize(operands_start_);
    if (source_ != nullptr) out_.source_ = std::move(*source_);
    return std::move(out_);
  }

 private:
  // Open arrays and dictionaries: levels_[1 .. depth_] (level 0 is the
  // operation's, whose operands go straight into the list). Closed levels
  // keep their storage for the next container, so a page of TJ arrays does
  // not allocate once per array.
  struct Level {
    OperandKind kind;
    std::vector<Operand> items;
  };

  // A list built in the storage of earlier ones (pages often grow one after
  // another) takes twice the capacity it had, up to `most`: the unused part
  // costs nothing until written, and the next pages find room.
  template <typename Buffer>
  static void reserve(Buffer& buffer, std::uint64_t need, std::uint64_t most) {
    if (need <= buffer.capacity()) return;
    const std::uint64_t doubled = std::min<std::uint64_t>(std::uint64_t{buffer.capacity()} * 2, most);
    buffer.reserve(static_cast<std::size_t>(std::max(need, doubled)));
  }

  std::uint32_t arena_size() const { return static_cast<std::uint32_t>(out_.arena_.size()); }

  Level& top() { return levels_[depth_]; }

  void open_container(OperandKind kind) {
    ++depth_;
    if (depth_ == levels_.size()) levels_.push_back({kind, {}});
    levels_[depth_].kind = kind;
    levels_[depth_].items.clear();
  }

  void push(Operand operand) {
    if (in_inline_dict_) return;
    // The next operation's operands go straight into the list.
    if (depth_ == 0) {
      out_.operands_.push_back(operand);
    } else {
      levels_[depth_].items.push_back(operand);
    }
  }

  void bad_token() {
    depth_ = 0;
    out_.operands_.resize(operands_start_);
  }

  void close_container() {
    const Level& level = levels_[depth_];
    --depth_;
    Operand operand;
    operand.kind = level.kind;
    operand.offset = static_cast<std::uint32_t>(out_.pool_.size());
    if (level.kind == OperandKind::Dictionary) {
      for (std::size_t k = 0; k + 1 < level.items.size(); k += 2) {
        if (level.items[k].kind != OperandKind::Name) continue;
        out_.pool_.push_back(level.items[k]);
        out_.pool_.push_back(level.items[k + 1]);
      }
    } else {
      out_.pool_.insert(out_.pool_.end(), level.items.begin(), level.items.end());
    }
    operand.count = static_cast<std::uint32_t>(out_.pool_.size() - operand.offset);
    push(operand);
  }

  void literal_string() {
    const std::size_t n = data_.size();
    Operand operand;
    operand.kind = OperandKind::String;
    operand.offset = arena_size();
    std::string& arena = out_.arena_;
    std::size_t depth = 1;
    ++i_;
    // Until an escape, the string is its bytes in the data: a list that
    // keeps the data copies nothing.
    const std::size_t raw_start = i_;
    bool copied = source_ == nullptr;
    while (i_ < n) {
      // Most strings are short: a few bytes looked at in place cost less
      // than a search.
      std::size_t stop = i_;
      const std::size_t near = std::min(n, i_ + 32);
      while (stop < near && !is_string_stop(data_[stop])) ++stop;
      if (stop == near) stop = string_stops_.next(data_, stop);
      if (stop > i_) {
        if (copied) arena.append(view(data_, i_, stop));
        i_ = stop;
        if (i_ >= n) break;
      }
      const std::uint8_t c = data_[i_++];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) break;
      } else if (c == '\\') {
        if (!copied) {
          arena.append(view(data_, raw_start, i_ - 1));
          copied = true;
        }
        if (i_ >= n) break;
        const std::uint8_t e = data_[i_++];
        switch (e) {
          case 'n': arena.push_back('\n'); continue;
          case 'r': arena.push_back('\r'); continue;
          case 't': arena.push_back('\t'); continue;
          case 'b': arena.push_back('\b'); continue;
          case 'f': arena.push_back('\f'); continue;
          case 0x0D:
            if (i_ < n && data_[i_] == 0x0A) ++i_;
            continue;
          case 0x0A:
            continue;
          default:
            break;
        }
        if (e >= '0' && e <= '7') {
          int value = e - '0';
          for (int k = 0; k < 2 && i_ < n && data_[i_] >= '0' && data_[i_] <= '7'; ++k) value = value * 8 + (data_[i_++] - '0');
          arena.push_back(static_cast<char>(value & 0xFF));
          continue;
        }
        arena.push_back(static_cast<char>(e));
        continue;
      }
      if (copied) arena.push_back(static_cast<char>(c));
    }
    if (copied) {
      operand.count = arena_size() - operand.offset;
    } else {
      // Ended by its closing parenthesis, or by the end of the data.
      const std::size_t end = depth == 0 ? i_ - 1 : i_;
      operand.boolean = true;
      operand.offset = static_cast<std::uint32_t>(raw_start);
      operand.count = static_cast<std::uint32_t>(end - raw_start);
    }
    push(operand);
  }

  void hex_string() {
    const std::size_t n = data_.size();
    Operand operand;
    operand.kind = OperandKind::String;
    operand.offset = arena_size();
    int high = -1;
    ++i_;
    while (i_ < n && data_[i_] != '>') {
      const int v = hex_value(data_[i_++]);
      if (v < 0) continue;
      if (high < 0) {
        high = v;
      } else {
        out_.arena_.push_back(static_cast<char>(high * 16 + v));
        high = -1;
      }
    }
    if (i_ < n) ++i_;
    if (high >= 0) out_.arena_.push_back(static_cast<char>(high * 16));
    operand.count = arena_size() - operand.offset;
    push(operand);
  }

  void name() {
    const std::size_t n = data_.size();
    Operand operand;
    operand.kind = OperandKind::Name;
    operand.offset = arena_size();
    ++i_;
    while (i_ < n && !is_white(data_[i_]) && !is_delimiter(data_[i_])) {
      const std::uint8_t c = data_[i_++];
      if (c == '#' && i_ + 1 < n && hex_value(data_[i_]) >= 0 && hex_value(data_[i_ + 1]) >= 0) {
        out_.arena_.push_back(static_cast<char>(hex_value(data_[i_]) * 16 + hex_value(data_[i_ + 1])));
        i_ += 2;
        continue;
      }
      out_.arena_.push_back(static_cast<char>(c));
    }
    operand.count = arena_size() - operand.offset;
    push(operand);
  }

  static bool number_syntax(std::string_view t) {
    std::size_t k = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    std::size_t digits = 0;
    bool dot = false;
    for (; k < t.size(); ++k) {
      if (is_digit(static_cast<std::uint8_t>(t[k]))) {
        ++digits;
      } else if (t[k] == '.' && !dot) {
        dot = true;
      } else {
        return false;
      }
    }
    return digits > 0;
  }

  [[gnu::noinline]] static Operand number(std::string_view t) {
    Operand operand;
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.find('.') == std::string_view::npos) {
      std::int64_t value = 0;
      const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
      if (ec == std::errc() && ptr == t.data() + t.size()) {
        operand.kind = OperandKind::Integer;
        operand.integer = value;
        return operand;
      }
    }
    // Numbers of up to 15 digits are short_number's. Too long for an
    // integer, or a fraction: a real, infinite past the float range.
    std::string text(t);
    if (text.size() > 1 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
    if (!text.empty() && text[0] == '.') text.insert(0, "0");
    if (!text.empty() && text.back() == '.') text.pop_back();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) value = (text[0] == '-') ? -HUGE_VAL : HUGE_VAL;
    (void)ptr;
    operand.kind = OperandKind::Real;
    if (value > std::numeric_limits<float>::max())
      operand.real = std::numeric_limits<float>::infinity();
    else if (value < -std::numeric_limits<float>::max())
      operand.real = -std::numeric_limits<float>::infinity();
    else
      operand.real = static_cast<float>(value);
    return operand;
  }

  // A number of at most 15 digits, read in one pass. Its digits and the
  // power of ten are exact doubles, so one division rounds as the full
  // conversion does. False, with nothing read, for any other token, which
  // number_syntax and number() then take.
  bool short_number() {
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const std::size_t n = data_.size();
    std::size_t j = i_;
    const bool negative = data_[j] == '-';
    if (negative || data_[j] == '+') ++j;
    // Whole digits, then the fraction's; past 19 digits the sum wraps, but
    // such a token is refused below.
    std::uint64_t digits = 0;
    const std::size_t whole_from = j;
    for (; j < n && is_digit(data_[j]); ++j) digits = digits * 10 + (data_[j] - '0');
    std::size_t count = j - whole_from;
    std::size_t fraction = 0;
    const bool dot = j < n && data_[j] == '.';
    if (dot) {
      const std::size_t fraction_from = ++j;
      for (; j < n && is_digit(data_[j]); ++j) digits = digits * 10 + (data_[j] - '0');
      fraction = j - fraction_from;
      count += fraction;
    }
    if (count == 0 || count > 15 || (j < n && !ends_token(data_[j]))) return false;
    i_ = j;
    Operand operand;
    if (dot) {
      const double value = static_cast<double>(digits) / powers[fraction];
      operand.kind = OperandKind::Real;
      operand.real = static_cast<float>(negative ? -value : value);
    } else {
      operand.kind = OperandKind::Integer;
      operand.integer = negative ? -static_cast<std::int64_t>(digits) : static_cast<std::int64_t>(digits);
    }
    push(operand);
    return true;
  }

  void regular_token() {
    const std::uint8_t lead = data_[i_];
    if ((is_digit(lead) || lead == '-' || lead == '.' || lead == '+') && short_number()) return;
    other_regular_token();
  }

  // Operators, long numbers, true, false, null and bad tokens: kept out of
  // the number path, which then needs none of their registers saved.
  [[gnu::noinline]] void other_regular_token() {
    const std::size_t n = data_.size();
    const std::size_t start = i_;
    while (i_ < n && !ends_token(data_[i_])) ++i_;
    const std::string_view token = view(data_, start, i_);
    if (token == "true" || token == "false") {
      Operand operand;
      operand.kind = OperandKind::Boolean;
      operand.boolean = token == "true";
      push(operand);
      return;
    }
    if (token == "null") {
      push(Operand{});
      return;
    }
    const std::uint8_t first = data_[start];
    if (first == '+' || first == '-' || first == '.' || is_digit(first)) {
      if (number_syntax(token))
        push(number(token));
      else
        bad_token();
      return;
    }
    keyword(token);
  }

  void keyword(std::string_view word) {
    if (in_inline_dict_) {
      if (word == "ID") {
        skip_inline_image_data();
      } else if (word == "EI") {
        in_inline_dict_ = false;
        emit("BI");
      }
      return;
    }
    // An operator inside an open array or dictionary ends them unfinished.
    if (depth_ > 0) bad_token();
    if (word == "BI") {
      out_.operands_.resize(operands_start_);
      in_inline_dict_ = true;
      return;
    }
    emit(word);
  }

  void skip_inline_image_data() {
    const std::size_t n = data_.size();
    // One white-space byte ends the ID keyword; the data follows.
    std::size_t start = i_;
    if (start < n && is_white(data_[start])) ++start;
    const std::size_t end = start == 0 ? npos : find_inline_image_end(data_, start - 1, true, no_image_end_from_);
    i_ = end == npos ? n : end + 3;
    in_inline_dict_ = false;
    emit("BI");
  }

  void emit(std::string_view word) {
    Operation op;
    op.name_offset = arena_size();
    op.name_size = static_cast<std::uint32_t>(word.size());
    out_.arena_.append(word);
    op.first_operand = static_cast<std::uint32_t>(operands_start_);
    op.operand_count = static_cast<std::uint32_t>(out_.operands_.size() - operands_start_);
    operands_start_ = out_.operands_.size();
    out_.operations_.push_back(op);
  }

  kolvex::ByteView data_;
  std::size_t i_ = 0;
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  bool in_inline_dict_ = false;
  std::size_t no_image_end_from_ = npos;
  // Where the operands gathered for the next operation begin.
  std::size_t operands_start_ = 0;
  StringStops string_stops_;
  kolvex::Bytes* source_;
  OperationList out_;
};

void OperationList::clear() {
  operations_.clear();
  operands_.clear();
  pool_.clear();
  arena_.clear();
  source_.clear();
}

OperationList parse_content(kolvex::ByteView data, const ContentCounts& sizes) {
  return ContentParser(data, sizes).run();
}

OperationList parse_content(kolvex::ByteView data) { return parse_content(data, ContentCounts{}); }

namespace {

TokenizeOutcome tokenize(kolvex::ByteView data, kolvex::Bytes* source, OperationList&& storage = {}) {
  TokenizeOutcome outcome;
  // Offsets in the list are 32-bit; such a stream is far past any operator budget anyway.
  if (data.size() >= std::numeric_limits<std::uint32_t>::max()) {
    outcome.kind = TokenizeOutcome::Kind::TooManyOperators;
    return outcome;
  }
  // Each operator the limit counts is a byte set off from the next one by
  // another byte, and each TJ cut takes more: data up to twice the limit
  // cannot pass either, and the pre-scan would only size the list, which
  // grows as it must instead.
  ContentCounts counts;
  if (data.size() > 2 * max_content_operators) {
    counts = scan_content(data);
    if (counts.operators > max_content_operators) {
      outcome.kind = TokenizeOutcome::Kind::TooManyOperators;
      return outcome;
    }
    if (counts.tj_cuts > max_page_items) {
      outcome.kind = TokenizeOutcome::Kind::TooManyItems;
      return outcome;
    }
  }
  outcome.operations = ContentParser(data, counts, source, std::move(storage)).run();
  return outcome;
}

}  // namespace

TokenizeOutcome tokenize_content(kolvex::ByteView data) { return tokenize(data, nullptr); }

TokenizeOutcome tokenize_content(kolvex::Bytes&& data) {
  const kolvex::ByteView view(data);
  return tokenize(view, &data);
}

TokenizeOutcome tokenize_content(kolvex::ByteView data, OperationList&& spent) {
  return tokenize(data, nullptr, std::move(spent));
}

}  // namespace morvath::content
