#pragma once
// Repaired copies of damaged PDFs for the loader to try.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"

namespace morvath {

using kolvex::ByteView;
using kolvex::Bytes;

// The tab, line feed, form feed, carriage return and space of PDF syntax.
bool is_pdf_white_space(std::uint8_t byte);

// The input with "F\n" added when it ends (before trailing white space) in
// "%%EO"; nothing when its last 1024 bytes hold "%%EOF" anywhere.
std::optional<Bytes> repair_truncated_eof(ByteView bytes);

// The input followed by a startxref pointing at its last stand-alone "xref"
// keyword that opens a subsection header; nothing without one.
std::optional<Bytes> repair_startxref(ByteView bytes);

// Appends a candidate unless it is absent, equal to the unrepaired input or
// equal to a candidate already listed.
void push_repair_candidate(std::vector<Bytes>& candidates, std::optional<Bytes> candidate, ByteView input);

// Where "%PDF-" would start after a byte-order mark and white space: the
// offset when it is above zero and "%PDF-" follows there, else nothing.
std::optional<std::size_t> trimmed_header_start(ByteView bytes);

// The candidates of the loading sequence, made one at a time in their fixed
// order (the input's two repairs, then the copy from a "%PDF-" found after
// a byte-order mark or white space, and that copy's two repairs), with the
// de-duplication of push_repair_candidate. Only fingerprints of earlier
// candidates are kept; a rare fingerprint match rebuilds the earlier one.
class RepairCandidates {
 public:
  explicit RepairCandidates(ByteView input);
  // The next candidate, or nothing when the list is exhausted.
  std::optional<Bytes> next();

 private:
  struct Fingerprint {
    int kind;
    std::size_t size;
    std::uint64_t hash;
  };
  std::optional<Bytes> make(int kind) const;

  ByteView input_;
  std::optional<std::size_t> header_start_;
  int next_kind_ = 0;
  std::vector<Fingerprint> taken_;
};

}  // namespace morvath
