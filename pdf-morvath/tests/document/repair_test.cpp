/*
 * Checks the byte-level repairs for damaged PDF files: restoring a cut-off %%EOF, appending a
 * missing startxref, and building the list of repaired copies to try. Each repair returns optional
 * Bytes and gives nullopt when it does not apply. text turns results into strings for comparison.
 * The last test builds the candidate list eagerly in a fixed order and requires
 * RepairCandidates::next to yield exactly that list, one candidate per call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "document/repair.h"

namespace {

using kolvex::as_bytes;
using kolvex::Bytes;
using morvath::repair_startxref;
using morvath::repair_truncated_eof;

// Passes an absent repair through as nullopt so the expected absences compare directly.
std::optional<std::string> text(const std::optional<Bytes>& b) {
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

// Trailing CR, LF, space, tab and form feed are stripped before looking for the final %%EO, and
// "F\n" is appended. The repair is declined when %%EOF already occurs in the last 1024 bytes. In
// the third case the whole input is 1009 bytes, so the early %%EOF is inside that window; with
// 2000 bytes of filler it falls outside.
TEST(RepairTruncatedEof, Cases) {
  const std::string filler(2000, 'x');
  struct Case {
    std::string name, input;
    std::optional<std::string> out;
  } cases[] = {
      {"ends in %%EO", "%PDF-1.4\nbody\n%%EO", "%PDF-1.4\nbody\n%%EOF\n"},
      {"trailing white space dropped", "body %%EO\r\n \t\f", "body %%EOF\n"},
      {"EOF anywhere in the last 1024 bytes", "%%EOF" + std::string(1000, 'y') + "%%EO", std::nullopt},
      {"EOF only before the last 1024 bytes", "%%EOF" + filler + "%%EO", "%%EOF" + filler + "%%EOF\n"},
      {"ends in %%E", "body\n%%E", std::nullopt},
      {"vertical tab is no white space", "body\n%%EO\v", std::nullopt},
      {"exactly %%EO", "%%EO", "%%EOF\n"},
      {"only white space", " \n\r", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(text(repair_truncated_eof(as_bytes(c.input))), c.out) << c.name;
}

TEST(RepairStartxref, Cases) {
  const std::string body = "%PDF-1.4\n1 0 obj<<>>endobj\n";
  const std::string xref = "xref\n0 1\n0000000000 65535 f \ntrailer<</Size 1>>\n";
  // body is 9 + 18 = 27 bytes, the offset of the xref keyword that the repair writes.
  const std::string at = std::to_string(body.size());
  struct Case {
    std::string name, input;
    std::optional<std::string> out;
  } cases[] = {
      {"final line feed kept", body + xref, body + xref + "\nstartxref\n" + at + "\n%%EOF\n"},
      {"line feed added", body + "xref\n0 1", body + "xref\n0 1\n\nstartxref\n" + at + "\n%%EOF\n"},
      {"two numbers at the very end", "xref\n0 1", "xref\n0 1\n\nstartxref\n0\n%%EOF\n"},
      {"one number at the end", "xref\n0", std::nullopt},
      {"one number then white space", "xref\n0 ", std::nullopt},
      {"only inside startxref", body + "startxref\n0 1\n", std::nullopt},
      {"letter before keyword", body + "axref\n0 1\n", std::nullopt},
      {"no white space after keyword", body + "xref0 1\n", std::nullopt},
      {"keyword at the end", body + "xref", std::nullopt},
      {"keyword then white space only", body + "xref \n", std::nullopt},
      {"second number then letter", body + "xref\n0 1x\n", std::nullopt},
      {"later of two sections",
       body + xref + "xref\n5 2\n",
       body + xref + "xref\n5 2\n\nstartxref\n" + std::to_string(body.size() + xref.size()) + "\n%%EOF\n"},
      {"later keyword without header falls back", body + xref + "xref\nx",
       body + xref + "xref\nx\n\nstartxref\n" + at + "\n%%EOF\n"},
      {"short", "xre", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(text(repair_startxref(as_bytes(c.input))), c.out) << c.name;
}

TEST(PushRepairCandidate, DropsAbsentInputAndRepeats) {
  const Bytes input{'a', 'b'};
  std::vector<Bytes> list;
  morvath::push_repair_candidate(list, std::nullopt, input);
  morvath::push_repair_candidate(list, Bytes{'a', 'b'}, input);
  morvath::push_repair_candidate(list, Bytes{'c'}, input);
  morvath::push_repair_candidate(list, Bytes{'c'}, input);
  morvath::push_repair_candidate(list, Bytes{}, input);
  // Dropped: the absent repair, the copy equal to the input, and the second 'c'. The empty Bytes
  // is kept as a candidate of its own.
  EXPECT_EQ(list, (std::vector<Bytes>{{'c'}, {}}));
}

// The lazy candidates equal the list built eagerly with push_repair_candidate
// in the fixed order.
std::vector<Bytes> eager_candidates(kolvex::ByteView input) {
  std::vector<Bytes> list;
  // The order is the input's EOF repair, then its startxref repair. If a header is found past
  // leading bytes, the trimmed copy follows, then that copy's two repairs.
  morvath::push_repair_candidate(list, repair_truncated_eof(input), input);
  morvath::push_repair_candidate(list, repair_startxref(input), input);
  if (auto start = morvath::trimmed_header_start(input)) {
    const Bytes trimmed(input.begin() + static_cast<std::ptrdiff_t>(*start), input.end());
    morvath::push_repair_candidate(list, trimmed, input);
    morvath::push_repair_candidate(list, repair_truncated_eof(trimmed), input);
    morvath::push_repair_candidate(list, repair_startxref(trimmed), input);
  }
  return list;
}

std::vector<Bytes> lazy_candidates(kolvex::ByteView input) {
  std::vector<Bytes> list;
  morvath::RepairCandidates candidates(input);
  while (auto c = candidates.next()) list.push_back(std::move(*c));
  return list;
}

TEST(RepairCandidates, SameOrderAndDeduplicationAsTheList) {
  const std::string pdf = "%PDF-1.4\n1 0 obj<<>>endobj\nxref\n0 1\n0000000000 65535 f \ntrailer<<>>\n";
  struct Case {
    std::string name, input;
    std::size_t count;
  } cases[] = {
      {"intact: only the startxref repair", pdf + "startxref\n27\n%%EOF\n", 1},
      {"no startxref, no EOF", pdf, 1},
      {"truncated EOF and xref", pdf + "%%EO", 2},
      {"byte-order mark and blank lines", "\xEF\xBB\xBF\r\n\n" + pdf + "%%EO", 5},
      {"leading white space, intact tail", "  " + pdf + "startxref\n27\n%%EOF\n", 3},
      {"white space but no header", "  garbage %%EO", 1},
  };
  for (const auto& c : cases) {
    const auto lazy = lazy_candidates(as_bytes(c.input));
    EXPECT_EQ(lazy.size(), c.count) << c.name;
    EXPECT_EQ(lazy, eager_candidates(as_bytes(c.input))) << c.name;
  }
  // The trimmed copy's repairs come after the input's; offsets count from the copy.
  const std::string bom = "\xEF\xBB\xBF\r\n\n" + pdf + "%%EO";
  const auto lazy = lazy_candidates(as_bytes(bom));
  ASSERT_EQ(lazy.size(), 5u);
  EXPECT_EQ(text(lazy[2]), pdf + "%%EO");
  EXPECT_EQ(text(lazy[3]), pdf + "%%EOF\n");
  // The offset 27 counts from the start of the trimmed copy, not from the original bytes that
  // begin with the mark and the blank lines.
  EXPECT_EQ(text(lazy[4]), pdf + "%%EO\n\nstartxref\n27\n%%EOF\n");
}

}  // namespace
