#include "formats/rtf/lexer.h"

#include <array>
#include <limits>
#include <utility>

namespace converter {
namespace {

// Control words are most of an RTF file's bytes: one table load per byte.
constexpr std::uint8_t letter = 1;
constexpr std::uint8_t digit = 2;
constexpr std::array<std::uint8_t, 256> char_classes = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = letter;
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = letter;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = digit;
  return t;
}();

bool is_letter(std::uint8_t c) { return char_classes[c] == letter; }
bool is_digit(std::uint8_t c) { return char_classes[c] == digit; }

int hex_value(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

RtfToken single(RtfToken::Kind kind, std::uint8_t byte = 0) {
  RtfToken t;
  t.kind = kind;
  t.byte = byte;
  return t;
}

std::optional<RtfToken> control_word(RtfLexer& lx) {
  const ByteView in = lx.input;
  const std::size_t n = in.size();
  std::size_t p = lx.pos + 1;  // first letter
  const std::size_t name_begin = p;
  while (p < n && is_letter(in[p])) ++p;
  RtfToken t;
  t.kind = RtfToken::Kind::ControlWord;
  t.name = std::string_view(reinterpret_cast<const char*>(in.data()) + name_begin, p - name_begin);
  bool negative = false;
  if (p + 1 < n && in[p] == '-' && is_digit(in[p + 1])) {
    negative = true;
    ++p;
  }
  if (p < n && is_digit(in[p])) {
    std::uint64_t value = 0;
    bool overflow = false;
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    for (; p < n && is_digit(in[p]); ++p) {
      const unsigned d = in[p] - '0';
      if (value > max / 10 || (value == max / 10 && d > max % 10)) overflow = true;
      if (!overflow) value = value * 10 + d;
    }
    if (!overflow) {
      if (negative) {
        t.param = value >= 2147483648u ? std::numeric_limits<std::int32_t>::min()
                                       : -static_cast<std::int32_t>(value);
      } else {
        t.param = value > 2147483647u ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
      }
    }
  }
  if (p < n && in[p] == ' ') ++p;
  if (t.name == "bin") {
    const std::size_t want = t.param && *t.param > 0 ? static_cast<std::size_t>(*t.param) : 0;
    const std::size_t len = want < n - p ? want : n - p;
    t.kind = RtfToken::Kind::Binary;
    t.offset = p;
    t.length = len;
    t.name = {};
    t.param.reset();
    p += len;
  }
  lx.pos = p;
  return t;
}

}  // namespace

std::optional<RtfToken> rtf_next_token(RtfLexer& lx) {
  const ByteView in = lx.input;
  const std::size_t n = in.size();
  while (lx.pos < n && (in[lx.pos] == 0 || in[lx.pos] == '\n' || in[lx.pos] == '\r')) ++lx.pos;
  if (lx.pos >= n) return std::nullopt;
  const std::uint8_t c = in[lx.pos];
  if (c == '{') {
    ++lx.pos;
    return single(RtfToken::Kind::GroupOpen);
  }
  if (c == '}') {
    ++lx.pos;
    return single(RtfToken::Kind::GroupClose);
  }
  if (c != '\\') {
    ++lx.pos;
    return single(RtfToken::Kind::Text, c);
  }
  if (lx.pos + 1 >= n) {
    lx.pos = n;
    return std::nullopt;
  }
  const std::uint8_t next = in[lx.pos + 1];
  if (is_letter(next)) return control_word(lx);
  if (next == '\r' || next == '\n') {
    lx.pos += 2;
    RtfToken t;
    t.kind = RtfToken::Kind::ControlWord;
    t.name = "par";
    return t;
  }
  if (next == '\'') {
    if (n - lx.pos < 4) {
      lx.pos = n;
      return std::nullopt;
    }
    const int hi = hex_value(in[lx.pos + 2]);
    const int lo = hex_value(in[lx.pos + 3]);
    if (hi < 0 || lo < 0) {
      lx.pos += 2;
      return single(RtfToken::Kind::Text, '\'');
    }
    lx.pos += 4;
    return single(RtfToken::Kind::HexByte, static_cast<std::uint8_t>(hi * 16 + lo));
  }
  lx.pos += 2;
  return single(RtfToken::Kind::ControlSymbol, next);
}

std::size_t rtf_text_run_end(ByteView input, std::size_t pos) {
  const std::size_t n = input.size();
  while (pos < n) {
    const std::uint8_t c = input[pos];
    if (c == '{' || c == '}' || c == '\\') break;
    ++pos;
  }
  return pos;
}

std::vector<RtfRange> rtf_collect_destinations(ByteView bytes, std::string_view name) {
  return std::move(rtf_scan_destinations(bytes, std::span<const std::string_view>(&name, 1)).ranges.front());
}

RtfDestinationScan rtf_scan_destinations(ByteView bytes, std::span<const std::string_view> names) {
  struct Open {
    bool collecting = false;
    std::size_t start = 0;
    std::size_t depth = 0;
  };
  RtfDestinationScan out;
  out.ranges.resize(names.size());
  std::vector<Open> open(names.size());
  std::size_t collecting = 0;  // how many of `open` are collecting
  RtfLexer lx{bytes};
  std::size_t depth = 0;
  bool first = false;
  std::size_t after_previous = 0;
  while (auto t = rtf_next_token(lx)) {
    switch (t->kind) {
      case RtfToken::Kind::GroupOpen:
        ++depth;
        first = true;
        break;
      case RtfToken::Kind::ControlSymbol:
        if (t->byte != '*') first = false;
        break;
      case RtfToken::Kind::ControlWord:
        if (!out.ansicpg && t->param && t->name == "ansicpg") out.ansicpg = t->param;
        if (first) {
          for (std::size_t k = 0; k < names.size(); ++k) {
            if (open[k].collecting || t->name != names[k]) continue;
            open[k] = {true, lx.pos, depth};
            ++collecting;
          }
        }
        first = false;
        break;
      case RtfToken::Kind::GroupClose:
        for (std::size_t k = 0; collecting > 0 && k < names.size(); ++k) {
          Open& o = open[k];
          if (!o.collecting || depth != o.depth) continue;
          out.ranges[k].push_back({o.start, after_previous < o.start ? o.start : after_previous});
          o.collecting = false;
          --collecting;
        }
        if (depth > 0) --depth;
        first = false;
        break;
      case RtfToken::Kind::Text: {
        // The text that follows only clears the flag, like this byte.
        first = false;
        const std::size_t end = rtf_text_run_end(bytes, lx.pos);
        std::size_t last = end;
        while (last > lx.pos && rtf_skipped_byte(bytes[last - 1])) --last;
        if (last > lx.pos) after_previous = last;
        else after_previous = lx.pos;
        lx.pos = end;
        continue;
      }
      default:
        first = false;
        break;
    }
    after_previous = lx.pos;
  }
  return out;
}

}  // namespace converter
