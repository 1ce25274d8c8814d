#include "document/repair.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace morvath {
namespace {

constexpr std::size_t eof_window = 1024;

bool contains(ByteView hay, std::string_view needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                     [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }) != hay.end();
}

bool at(ByteView bytes, std::size_t pos, std::string_view text) {
  return pos <= bytes.size() && bytes.size() - pos >= text.size() &&
         std::memcmp(bytes.data() + pos, text.data(), text.size()) == 0;
}

bool is_digit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Tests the subsection header ("digits white digits", then the end or white
// space) after an "xref" keyword at k.
bool opens_subsection(ByteView bytes, std::size_t k) {
  const std::size_t n = bytes.size();
  std::size_t i = k + 4;
  if (i >= n || !is_pdf_white_space(bytes[i])) return false;
  while (i < n && is_pdf_white_space(bytes[i])) ++i;
  if (i >= n) return false;
  const std::size_t first = i;
  while (i < n && is_digit(bytes[i])) ++i;
  if (i == first || i >= n) return false;
  const std::size_t gap = i;
  while (i < n && is_pdf_white_space(bytes[i])) ++i;
  if (i == gap || i >= n) return false;
  const std::size_t second = i;
  while (i < n && is_digit(bytes[i])) ++i;
  if (i == second) return false;
  return i == n || is_pdf_white_space(bytes[i]);
}

}  // namespace

bool is_pdf_white_space(std::uint8_t b) { return b == 9 || b == 10 || b == 12 || b == 13 || b == 32; }

std::optional<Bytes> repair_truncated_eof(ByteView bytes) {
  const ByteView tail = bytes.subspan(bytes.size() - std::min(bytes.size(), eof_window));
  if (tail.size() >= 5 && contains(tail, "%%EOF")) return std::nullopt;
  std::size_t end = bytes.size();
  while (end > 0 && is_pdf_white_space(bytes[end - 1])) --end;
  if (end < 4 || !at(bytes, end - 4, "%%EO")) return std::nullopt;
  Bytes out;
  out.reserve(end + 2);
  out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
  out.push_back('F');
  out.push_back('\n');
  return out;
}

std::optional<Bytes> repair_startxref(ByteView bytes) {
  if (bytes.size() < 4) return std::nullopt;
  for (std::size_t k = bytes.size() - 4 + 1; k-- > 0;) {
    if (!at(bytes, k, "xref")) continue;
    if (k > 0 && !is_pdf_white_space(bytes[k - 1])) continue;
    if (!opens_subsection(bytes, k)) continue;
    const std::string appendix = "\nstartxref\n" + std::to_string(k) + "\n%%EOF\n";
    Bytes out;
    out.reserve(bytes.size() + 32);
    out.assign(bytes.begin(), bytes.end());
    if (out.back() != '\n') out.push_back('\n');
    out.insert(out.end(), appendix.begin(), appendix.end());
    return out;
  }
  return std::nullopt;
}

void push_repair_candidate(std::vector<Bytes>& candidates, std::optional<Bytes> candidate, ByteView input) {
  if (!candidate) return;
  if (std::ranges::equal(*candidate, input)) return;
  for (const Bytes& listed : candidates) {
    if (listed == *candidate) return;
  }
  candidates.push_back(std::move(*candidate));
}

std::optional<std::size_t> trimmed_header_start(ByteView bytes) {
  std::size_t start = at(bytes, 0, "\xEF\xBB\xBF") ? 3 : 0;
  while (start < bytes.size() && is_pdf_white_space(bytes[start])) ++start;
  if (start == 0 || !at(bytes, start, "%PDF-")) return std::nullopt;
  return start;
}

namespace {

constexpr int candidate_kinds = 5;

std::uint64_t fnv1a(ByteView bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

}  // namespace

RepairCandidates::RepairCandidates(ByteView input) : input_(input), header_start_(trimmed_header_start(input)) {}

std::optional<Bytes> RepairCandidates::make(int kind) const {
  if (kind < 2) return kind == 0 ? repair_truncated_eof(input_) : repair_startxref(input_);
  if (!header_start_) return std::nullopt;
  const ByteView trimmed = input_.subspan(*header_start_);
  if (kind == 2) return Bytes(trimmed.begin(), trimmed.end());
  return kind == 3 ? repair_truncated_eof(trimmed) : repair_startxref(trimmed);
}

std::optional<Bytes> RepairCandidates::next() {
  while (next_kind_ < candidate_kinds) {
    const int kind = next_kind_++;
    std::optional<Bytes> candidate = make(kind);
    if (!candidate || std::ranges::equal(*candidate, input_)) continue;
    const Fingerprint print{kind, candidate->size(), fnv1a(*candidate)};
    const bool repeated = std::ranges::any_of(taken_, [&](const Fingerprint& earlier) {
      return earlier.size == print.size && earlier.hash == print.hash && make(earlier.kind) == candidate;
    });
    if (repeated) continue;
    taken_.push_back(print);
    return candidate;
  }
  return std::nullopt;
}

}  // namespace morvath
