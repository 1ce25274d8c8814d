#include "document/raw_content_scan.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace morvath {
namespace {

// Runs work on a thread with a 512 KiB stack, the least callers give.
void run_on_small_stack(void (*work)()) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* fn) -> void* {
                  reinterpret_cast<void (*)()>(fn)();
                  return nullptr;
                },
                reinterpret_cast<void*>(work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

struct Scan {
  ContentCounts counts;
  std::string codes;  // the shown codes in ascending order
  FontNames names;
};

Scan scan(std::string_view content) {
  ShownCodes codes;
  Scan out;
  out.counts = count_content_operators(kolvex::as_bytes(content), codes, out.names);
  for (std::size_t b = 0; b < 256; ++b)
    if (codes.test(b)) out.codes.push_back(static_cast<char>(b));
  return out;
}

TEST(RawContentScan, OperatorsOperandsAndFloor) {
  struct Case {
    const char* content;
    std::uint32_t text_ops, path_ops, font_ops;
    std::string codes;
    std::vector<std::string> names;
  } cases[] = {
      {"", 0, 0, 0, "", {}},
      {"(Hello) Tj", 1, 0, 0, "Helo", {}},
      {"Tj", 0, 0, 0, "", {}},
      {"Tj (A) Tj", 1, 0, 0, "A", {}},
      {"<48656C6C6F> Tj", 1, 0, 0, "Helo", {}},
      {"<4> Tj", 1, 0, 0, "", {}},
      {"<2009> Tj", 1, 0, 0, "", {}},
      {"<000A41> Tj", 1, 0, 0, "A", {}},
      {"<41 4G\n42> Tj", 1, 0, 0, "AB", {}},  // a pair with a non-hex byte is dropped
      {"(\\101) Tj", 1, 0, 0, "01\\", {}},
      {"(a(b)c) Tj", 1, 0, 0, "()abc", {}},
      {"(a\\)b) Tj", 1, 0, 0, ")\\ab", {}},
      {"(a b\tc)\nTj", 1, 0, 0, "abc", {}},
      {"() Tj", 1, 0, 0, "", {}},
      {") Tj", 1, 0, 0, "", {}},  // closing byte at the floor: counted, nothing collected
      {"x) Tj", 1, 0, 0, "", {}},  // no opening parenthesis
      {"[(A) -120 (B)] TJ", 1, 0, 0, "AB", {}},
      {"[<4142> (C] TJ", 1, 0, 0, "ABC", {}},  // a string still open ends at the bracket
      {"[(x\\)y) <43] TJ", 1, 0, 0, ")C\\xy", {}},
      {"[] TJ", 1, 0, 0, "", {}},
      {"(A)Tj", 1, 0, 0, "A", {}},
      {"(A) Tjx", 0, 0, 0, "", {}},
      // The next operand may follow without a space, as TeX writes it.
      {"[(A)]TJ/F2 9 Tf[(B)]TJ(C)Tj", 3, 0, 1, "ABC", {"F2"}},
      {"12 Tj", 0, 0, 0, "", {}},
      {"/Name Tj", 0, 0, 0, "", {}},
      {"   Tj", 0, 0, 0, "", {}},
      {"(A) Tj Tj", 1, 0, 0, "A", {}},
      {"(A) Tj ) Tj", 2, 0, 0, "A", {}},  // the second search stops at the floor
      {"(A) Tj (B) TJ", 2, 0, 0, "AB", {}},
      {"/F1 12 Tf", 0, 0, 1, "", {"F1"}},
      {"/F1 +12 Tf", 0, 0, 0, "", {}},
      {"/F1 12 Tf /F1 12 Tf", 0, 0, 2, "", {"F1"}},
      {"/F1 12 Tf /F2 9.5 Tf", 0, 0, 2, "", {"F1", "F2"}},
      {"/F#20a -1 Tf(", 0, 0, 1, "", {"F#20a"}},
      {"/F1 12 Tfx", 0, 0, 0, "", {}},
      {"/F1 Tf", 0, 0, 1, "", {"F"}},  // trailing digits read as the size
      {"/ 12 Tf", 0, 0, 0, "", {}},
      {"/F(1 12 Tf", 0, 0, 0, "", {}},
      {"F1 12 Tf", 0, 0, 0, "", {}},
      {"12 Tf", 0, 0, 0, "", {}},
      {"(x) Tj /F1 12 Tf", 1, 0, 1, "x", {"F1"}},
      {"/F1 (x) Tj 12 Tf", 1, 0, 0, "x", {}},  // the name lies below the floor
      {"/F1 12 Tf (A) Tj", 1, 0, 1, "A", {"F1"}},
      {"/F1 1 2 Tf", 0, 0, 0, "", {}},
      {"10 20 m 30 40 l S", 0, 3, 0, "", {}},
      {"0 0 612 792 re f*", 0, 2, 0, "", {}},
      {"b n", 0, 0, 0, "", {}},
      {"B*", 0, 0, 0, "", {}},
      {"B F S c h l m s f", 0, 9, 0, "", {}},
      {"f*x f *", 0, 1, 0, "", {}},
      {"xm mx re\n", 0, 1, 0, "", {}},
      {"(a m b) Tj", 1, 1, 0, "abm", {}},
      // ' and " show a string too; an array is not theirs.
      {"(Hello) '", 1, 0, 0, "Helo", {}},
      {"0 0 <4142>\"", 1, 0, 0, "AB", {}},
      {"(A)'(B)\"", 2, 0, 0, "AB", {}},
      {"(A) ' [(B)] '", 1, 0, 0, "A", {}},
      {"12 ' /F1 \"", 0, 0, 0, "", {}},
      {"(don't) Tj", 1, 0, 0, "'dnot", {}},
      {"(its' b) Tj", 1, 0, 0, "'bist", {}},
      // Runs of bytes the scan only steps over, then operators and operands.
      {"(AAAA) Tj QQQ m", 1, 1, 0, "A", {}},
      {"QQQm QQQ/F1 12 Tf", 0, 0, 1, "", {"F1"}},
      {"(x(y)z) Tj QQ) Tj", 2, 0, 0, "()xyz", {}},
      {"(QQQ(QQ) Tj", 1, 0, 0, "Q", {}},
  };
  for (const auto& c : cases) {
    const Scan s = scan(c.content);
    EXPECT_EQ(s.counts.text_ops, c.text_ops) << c.content;
    EXPECT_EQ(s.counts.path_ops, c.path_ops) << c.content;
    EXPECT_EQ(s.counts.font_ops, c.font_ops) << c.content;
    EXPECT_EQ(s.counts.image_count, 0u) << c.content;
    std::string want = c.codes;
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(s.codes, want) << c.content;
    EXPECT_EQ(s.names, FontNames(c.names.begin(), c.names.end())) << c.content;
  }
}

TEST(RawContentScan, AddsToTheCallersSets) {
  ShownCodes codes;
  FontNames names{"F0"};
  codes.set('z');
  (void)count_content_operators(kolvex::as_bytes("/F1 1 Tf (a) Tj"), codes, names);
  EXPECT_TRUE(codes.test('z') && codes.test('a'));
  EXPECT_EQ(names, (FontNames{"F0", "F1"}));
}

// The font operand search as first written: backwards from each Tf to the
// floor, byte by byte. Text operators are left out of the inputs below, so
// only font operators move the floor.
std::uint32_t font_ops_by_full_search(std::string_view d, FontNames& names) {
  auto delim = [](char b) { return b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == ' '; };
  auto size_byte = [](char b) { return (b >= '0' && b <= '9') || b == '-' || b == '.'; };
  std::uint32_t ops = 0;
  std::size_t floor = 0;
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    if (d[i] != 'T' || d[i + 1] != 'f') continue;
    if (i + 2 < d.size() && !delim(d[i + 2]) && std::string_view("(/<[").find(d[i + 2]) == std::string_view::npos)
      continue;
    long j = static_cast<long>(i) - 1;
    const long f = static_cast<long>(floor);
    while (j >= f && delim(d[j])) --j;
    while (j >= f && size_byte(d[j])) --j;
    while (j >= f && delim(d[j])) --j;
    if (j < f) continue;
    long k = j;
    while (k >= f && d[k] != '/' && !delim(d[k]) && d[k] != '(' && d[k] != ')') --k;
    if (k < f || d[k] != '/' || k == j) continue;
    names.emplace(d.substr(static_cast<std::size_t>(k + 1), static_cast<std::size_t>(j - k)));
    ++ops;
    floor = i;
  }
  return ops;
}

TEST(RawContentScan, FontOperandsMatchTheFullBackwardSearch) {
  std::mt19937 rng(7);
  const std::string_view pieces[] = {"/F1", "/a", "/", " ", " ", "\n", "12", "1", "-", ".", "+",
                                     "Tf", "Tf", "T", "f", "(", ")", "a", "[", "<"};
  std::uint32_t found = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string content;
    for (std::size_t n = rng() % 16; n > 0; --n) content += pieces[rng() % std::size(pieces)];
    FontNames expected_names;
    const std::uint32_t expected_ops = font_ops_by_full_search(content, expected_names);
    const Scan s = scan(content);
    ASSERT_EQ(s.counts.font_ops, expected_ops) << content;
    ASSERT_EQ(s.names, expected_names) << content;
    found += expected_ops;
  }
  EXPECT_GT(found, 2000u);  // the inputs do reach names
}

TEST(RawContentScan, IgnoredFontOperatorsDoNotSearchAgain) {
  // Every Tf is ignored (the search meets "(" first) and leaves the floor at
  // the start, so each used to walk back over everything before it: 400,000
  // of them took over a minute.
  run_on_small_stack([] {
    std::string content = "(";
    for (int i = 0; i < 400000; ++i) content += "aTf[";
    content += "(A) Tj /F1 12 Tf";
    const Scan s = scan(content);
    EXPECT_EQ(s.counts.font_ops, 1u);
    EXPECT_EQ(s.counts.text_ops, 1u);
    EXPECT_EQ(s.names, FontNames{"F1"});
  });
}

// Runs of one byte in strings, and of numbers and white space in arrays,
// are crossed in bulk: long runs count as short ones do.
TEST(RawContentScan, LongRunsCountAsShortOnes) {
  const auto repeat = [](const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
  };
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"(", "A"}, {"B", "A"}, {") Tj", ""},                      // a long string of one letter
      {"(x", "\\\\"}, {") Tj", ""},                           // backslashes, an even number of them
      {"(", "x"}, {"(", "y"}, {")", "z"}, {") Tj", ""},          // nested parentheses
      {"[(a)-", "9"}, {"(b)", " -12 "}, {"<63>] TJ /F1 ", "1"}, {" Tf", ""},  // numbers in an array
  };
  for (const std::size_t times : {std::size_t{1}, std::size_t{3}, std::size_t{1001}}) {
    std::string content;
    for (const auto& [fixed, run] : parts) content += fixed + repeat(run, times);
    const Scan got = scan(content);
    EXPECT_EQ(got.counts.text_ops, 4u) << times;
    EXPECT_EQ(got.counts.font_ops, 1u) << times;
    EXPECT_EQ(got.codes, "()AB\\abcxyz") << times;
    EXPECT_EQ(got.names, FontNames{"F1"}) << times;
  }
}

TEST(RawContentScan, LongOperandTailsStayLinear) {
  // Long runs of size bytes and delimiters before each Tf.
  std::string content = "/F1";
  for (int i = 0; i < 2000; ++i) content += " " + std::string(500, '1') + " Tf";
  const Scan s = scan(content);
  EXPECT_EQ(s.counts.font_ops, 1u);
}

}  // namespace
}  // namespace morvath
