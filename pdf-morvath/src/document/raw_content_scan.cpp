#include "document/raw_content_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace morvath {
namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// Byte classes, looked up once per byte: the scan visits every byte.
constexpr std::uint8_t delimiter_class = 1;
constexpr std::uint8_t size_class = 2;
constexpr std::uint8_t name_stop_class = 4;
constexpr std::uint8_t path_letter_class = 8;
// A path operator's letter, or the 'r' of "re".
constexpr std::uint8_t path_start_class = 16;
// The first byte of a text or font operator.
constexpr std::uint8_t text_start_class = 32;

constexpr std::array<std::uint8_t, 256> byte_classes = [] {
  std::array<std::uint8_t, 256> classes{};
  for (const std::uint8_t b : {0x09, 0x0A, 0x0C, 0x0D, 0x20}) classes[b] |= delimiter_class | name_stop_class;
  for (const char c : std::string_view("0123456789-.")) classes[static_cast<std::uint8_t>(c)] |= size_class;
  for (const char c : std::string_view("/()")) classes[static_cast<std::uint8_t>(c)] |= name_stop_class;
  for (const char c : std::string_view("BFSchlmsf"))
    classes[static_cast<std::uint8_t>(c)] |= path_letter_class | path_start_class;
  classes['r'] |= path_start_class;
  for (const char c : std::string_view("T'\"")) classes[static_cast<std::uint8_t>(c)] |= text_start_class;
  return classes;
}();

bool has_class(std::uint8_t b, std::uint8_t c) { return (byte_classes[b] & c) != 0; }
bool is_delimiter(std::uint8_t b) { return has_class(b, delimiter_class); }
bool is_size_byte(std::uint8_t b) { return has_class(b, size_class); }
// What a Tf operand search may step over backwards before reaching the name.
bool is_tail_byte(std::uint8_t b) { return has_class(b, delimiter_class | size_class); }
// Where a backward search for a font name's "/" ends.
bool is_name_stop(std::uint8_t b) { return has_class(b, name_stop_class); }
bool is_path_letter(std::uint8_t b) { return has_class(b, path_letter_class); }
// A byte of no class: the scan only steps over it.
bool is_plain(std::uint8_t b) { return byte_classes[b] == 0; }

int hex_value(std::uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

void increment(std::uint32_t& counter) {
  if (counter != UINT32_MAX) ++counter;
}

class Scanner {
 public:
  Scanner(kolvex::ByteView data, ShownCodes& codes, FontNames& names) : d_(data), codes_(codes), names_(names) {}

  ContentCounts run() {
    for (std::size_t i = 0; i < d_.size(); ++i) {
      const std::uint8_t b = d_[i];
      if (is_plain(b)) {
        // A run of such bytes only moves the operand tail past its end:
        // long shown strings are crossed in one tight loop, a run of one
        // byte eight at a time.
        if (i + 1 < d_.size() && d_[i + 1] == b) {
          const std::uint64_t repeated = b * std::uint64_t{0x0101010101010101U};
          for (std::uint64_t word = 0; i + 9 <= d_.size(); i += 8) {
            std::memcpy(&word, d_.data() + i + 1, 8);
            if (word != repeated) break;
          }
        }
        while (i + 1 < d_.size() && is_plain(d_[i + 1])) ++i;
        tail_start_ = i + 1;
        continue;
      }
      if (has_class(b, path_start_class) && is_path_operator(i)) increment(counts_.path_ops);
      if (b == 'T' && i + 1 < d_.size()) {
        const std::uint8_t next = d_[i + 1];
        if (next == 'j' || next == 'J') text_operator(i, 2, true);
        else if (next == 'f') font_operator(i);
      } else if (b == '\'' || b == '"') {
        text_operator(i, 1, false);
      }
      remember(i);
      // The rest of a run of white space and number bytes starts no
      // operator and only moves the last name stop: numbers of TJ arrays
      // are crossed in one tight loop.
      if (is_tail_byte(b)) {
        while (i + 1 < d_.size() && is_tail_byte(d_[i + 1])) {
          ++i;
          if (is_name_stop(d_[i])) last_stop_ = i;
        }
      }
    }
    return counts_;
  }

 private:
  bool delimiter_or_end(std::size_t at) const { return at >= d_.size() || is_delimiter(d_[at]); }

  bool is_path_operator(std::size_t i) const {
    if (i > 0 && !is_delimiter(d_[i - 1])) return false;
    const std::uint8_t b = d_[i];
    const bool has_next = i + 1 < d_.size();
    if (b == 'r') return has_next && d_[i + 1] == 'e' && delimiter_or_end(i + 2);
    if (!is_path_letter(b)) return false;
    if (delimiter_or_end(i + 1)) return true;
    return b == 'f' && d_[i + 1] == '*' && delimiter_or_end(i + 2);
  }

  // A parenthesis preceded by a backslash is escaped; only that one byte is looked at.
  bool counts_as_parenthesis(std::size_t at) const { return at == 0 || d_[at - 1] != '\\'; }

  void add_literal(std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k)
      if (!is_delimiter(d_[k])) codes_.set(d_[k]);
  }

  void add_hex(std::size_t begin, std::size_t end) {
    int first = -1;  // the pending first byte of a pair
    for (std::size_t k = begin; k < end; ++k) {
      const std::uint8_t b = d_[k];
      if (is_delimiter(b)) continue;
      if (first < 0) {
        first = b;
        continue;
      }
      const int hi = hex_value(static_cast<std::uint8_t>(first));
      const int lo = hex_value(b);
      first = -1;
      if (hi < 0 || lo < 0) continue;
      const int code = hi * 16 + lo;
      if (code != 0x00 && code != 0x09 && code != 0x0A && code != 0x20) codes_.set(static_cast<std::size_t>(code));
    }
  }

  // Strings of a TJ array, walked forward between its brackets.
  void add_array(std::size_t begin, std::size_t end) {
    std::size_t k = begin;
    while (k < end) {
      const std::uint8_t b = d_[k];
      if (b == '(') {
        std::size_t m = k + 1;
        int depth = 1;
        for (; m < end; ++m) {
          const std::uint8_t c = d_[m];
          if ((c == '(' || c == ')') && d_[m - 1] != '\\') depth += c == '(' ? 1 : -1;
          if (depth == 0) break;
        }
        add_literal(k + 1, m);
        k = m + 1;
      } else if (b == '<') {
        std::size_t m = k + 1;
        while (m < end && d_[m] != '>') ++m;
        add_hex(k + 1, m);
        k = m + 1;
      } else {
        ++k;
      }
    }
  }

  // The nearest byte equal to target in [floor_, from], or none. A TJ
  // array may be megabytes long: the library's search crosses it.
  std::size_t find_back(std::size_t from, std::uint8_t target) const {
    if (from < floor_ || from >= d_.size()) return none;
    const void* hit = memrchr(d_.data() + floor_, target, from - floor_ + 1);
    return hit == nullptr ? none : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - d_.data());
  }

  // An operator may end where the next operand starts without a space
  // (TeX writes "]TJ/F29 10 Tf").
  bool operator_ends(std::size_t after) const {
    if (after >= d_.size()) return true;
    const std::uint8_t b = d_[after];
    return is_delimiter(b) || b == '(' || b == '/' || b == '<' || b == '[';
  }

  // Tj and TJ (`length` 2, TJ's operand an array), ' and " (`length` 1,
  // a string operand only).
  void text_operator(std::size_t i, std::size_t length, bool array_operand) {
    if (!operator_ends(i + length) || i <= floor_) return;
    // k is one past the next byte to look at, as in font_operator.
    std::size_t k = i;
    while (k > floor_ && is_delimiter(d_[k - 1])) --k;
    if (k == floor_) return;  // only delimiters down to the floor
    const std::size_t close = k - 1;
    const std::uint8_t c = d_[close];
    if (c != ')' && c != '>' && !(c == ']' && array_operand)) return;
    increment(counts_.text_ops);
    if (close > floor_) collect_operand(close);
    floor_ = i;
  }

  void collect_operand(std::size_t close) {
    const std::uint8_t c = d_[close];
    if (c == ')') {
      // The string's codes are gathered on the walk back to its opening
      // parenthesis, and kept once that is found.
      ShownCodes seen;
      int depth = 1;
      for (std::size_t k = close; k > floor_;) {
        --k;
        const std::uint8_t b = d_[k];
        if ((b == '(' || b == ')') && counts_as_parenthesis(k)) {
          depth += b == ')' ? 1 : -1;
          if (depth == 0) {
            codes_ |= seen;
            return;
          }
        }
        if (!is_delimiter(b)) seen.set(b);
        // A long run of one plain byte adds nothing more: eight at a time.
        if (is_plain(b) && k > floor_ && d_[k - 1] == b) {
          const std::uint64_t repeated = b * std::uint64_t{0x0101010101010101U};
          for (std::uint64_t word = 0; k >= floor_ + 8; k -= 8) {
            std::memcpy(&word, d_.data() + k - 8, 8);
            if (word != repeated) break;
          }
        }
      }
    } else if (c == '>') {
      const std::size_t open = find_back(close - 1, '<');
      if (open != none) add_hex(open + 1, close);
    } else {
      const std::size_t open = find_back(close - 1, '[');
      if (open != none) add_array(open + 1, close);
    }
  }

  void font_operator(std::size_t i) {
    if (!operator_ends(i + 2)) return;
    // j is one past the next byte to look at; nothing below the floor is.
    std::size_t j = i;
    while (j > floor_ && is_delimiter(d_[j - 1])) --j;
    while (j > floor_ && is_size_byte(d_[j - 1])) --j;
    while (j > floor_ && is_delimiter(d_[j - 1])) --j;
    if (j == floor_) return;
    const std::size_t name_end = j - 1;

    // Inside the operand tail the search walks; before it, the stop seen
    // while scanning forward answers at once, so ignored Tf operators never
    // search the same bytes again.
    std::size_t stop = none;
    const std::size_t low = std::max(tail_start_, floor_);
    for (std::size_t m = name_end + 1; m > low;) {
      --m;
      if (is_name_stop(d_[m])) {
        stop = m;
        break;
      }
    }
    if (stop == none) stop = tail_start_ == i ? last_stop_ : stop_before_tail_;
    if (stop == none || stop < floor_ || d_[stop] != '/' || stop == name_end) return;
    names_.emplace(reinterpret_cast<const char*>(d_.data() + stop + 1), name_end - stop);
    increment(counts_.font_ops);
    floor_ = i;
  }

  // Moves the forward memory past byte i.
  void remember(std::size_t i) {
    const std::uint8_t b = d_[i];
    if (is_tail_byte(b)) {
      if (tail_start_ == i) stop_before_tail_ = last_stop_;
    } else {
      tail_start_ = i + 1;
    }
    if (is_name_stop(b)) last_stop_ = i;
  }

  kolvex::ByteView d_;
  ShownCodes& codes_;
  FontNames& names_;
  ContentCounts counts_;
  // Operand searches never go below the last handled text or font operator.
  std::size_t floor_ = 0;
  // The last name stop before the current position.
  std::size_t last_stop_ = none;
  // Start of the run of delimiters and size bytes that ends just before the
  // current position (the position itself when there is none), and the
  // last name stop before that run.
  std::size_t tail_start_ = 0;
  std::size_t stop_before_tail_ = none;
};

}  // namespace

ContentCounts count_content_operators(kolvex::ByteView content, ShownCodes& shown_codes, FontNames& font_names) {
  return Scanner(content, shown_codes, font_names).run();
}

}  // namespace morvath
