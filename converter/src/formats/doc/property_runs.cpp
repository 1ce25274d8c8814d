/*
 * Builds character or paragraph property runs from a bin table. doc_read_bin_table turns each page
 * number in the table's PLC into a 512-byte page of "WordDocument". From each page it reads runs
 * of fc ranges, carrying either a character grpprl view or a PAPX decoded into shared paragraph
 * properties. doc_sort_runs then orders runs by fc_start, which the binary search in doc_run_at
 * depends on.
 */
#include "formats/doc/property_runs.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "base/fresh_memory.h"
#include "base/little_endian.h"

namespace converter {

std::vector<DocPropertyRun> doc_read_bin_table(const DocFib& fib, ByteView table, std::uint32_t fib_offset,
                                               bool paragraphs, ByteView data) {
  std::vector<DocPropertyRun> runs;
  const DocFcLcb at = fib.fc_lcb(fib_offset);
  if (!at.lcb) return runs;
  const std::uint64_t lcb = *at.lcb;
  if (!kolvex::fits(table, at.fc, lcb) || lcb < 8) return runs;
  // n page numbers after n + 1 fcs, each 4 bytes, so lcb = 8n + 4. Example: lcb 20 gives n = 2.
  const std::uint64_t n = (lcb - 4) / 8;
  const ByteView word = fib.word;
  const std::size_t entry_size = paragraphs ? 13 : 1;
  // A page listed twice gives the same runs twice; reading it once keeps
  // the work in proportion to the pages that exist.
  std::unordered_set<std::uint32_t> seen;
  std::vector<std::uint32_t> pages;
  std::size_t count = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint32_t pn = kolvex::le_u32_at(table, at.fc + 4 * (n + 1) + 4 * i).value_or(0);
    // The page number times 512, masked to 31 bits on a 512 boundary. Example: pn 3 gives offset
    // 1536.
    const std::uint32_t start = static_cast<std::uint32_t>((std::uint64_t{pn} * 512) & 0x7FFFFE00u);
    if (!kolvex::fits(word, start, 512) || !seen.insert(start).second) continue;
    pages.push_back(start);
    // Byte 511 of a page is its run count. It is capped at 127, the same cap the loop below uses,
    // so the reserve covers every run pushed.
    count += std::min<std::size_t>(word[start + 511], 127);
  }
  // Sized once: the runs of a long document fill many megabytes.
  runs.reserve(count);
  kolvex::prepare_for_filling(runs.data(), runs.capacity() * sizeof(DocPropertyRun));
  for (const std::uint32_t start : pages) {
    const std::uint8_t* page = word.data() + start;
    const unsigned crun = page[511];
    std::array<std::shared_ptr<const DocParagraphProps>, 256> papx_props;
    std::array<std::uint16_t, 256> papx_istd{};
    std::array<bool, 256> papx_done{};
    for (unsigned j = 0; j < crun && j < 127; ++j) {
      // Run entries follow the crun + 1 fcs and are 13 bytes for paragraphs or 1 byte for
      // characters. Entries reaching byte 511 are skipped.
      const std::size_t entry = 4 * std::size_t{crun + 1} + j * entry_size;
      if (entry > 511) continue;
      DocPropertyRun run;
      run.fc_start = kolvex::le_u32(page + 4 * j);
      run.fc_end = kolvex::le_u32(page + 4 * (j + 1));
      // A zero offset byte means the run has no properties. Otherwise the properties sit at twice
      // that byte.
      const unsigned b = page[entry];
      if (b != 0) {
        const std::size_t at_b = 2 * std::size_t{b};
        if (!paragraphs) {
          const std::size_t cb = page[at_b];
          // A character grpprl is a count byte and that many bytes. It must end before the run
          // count byte, or the run keeps an empty grpprl.
          if (at_b + cb <= 511) run.grpprl = ByteView(page + at_b + 1, cb);
        } else {
          // Each PAPX offset on a page is decoded once, and every run naming it shares the same
          // props pointer and istd.
          if (!papx_done[b]) {
            papx_done[b] = true;
            std::size_t content = at_b + 1;
            std::size_t length = 0;
            const unsigned cb = page[at_b];
            if (cb != 0) {
              // A non-zero first byte cb gives 2cb - 1 bytes; for example cb 3 gives 5. A zero
              // byte instead takes the next byte doubled as the length, with content one byte
              // later.
              length = 2 * std::size_t{cb} - 1;
            } else if (at_b + 1 < 512) {
              length = 2 * std::size_t{page[at_b + 1]};
              content = at_b + 2;
            }
            // The content is a 2-byte istd then the grpprl. A shorter or out-of-page PAPX leaves
            // props null and istd 0.
            if (length >= 2 && content <= 512 && length <= 512 - content) {
              papx_istd[b] = kolvex::le_u16(page + content);
              auto props = std::make_shared<DocParagraphProps>();
              // The "Data" stream is passed so that 0x6646 can reach properties stored outside the
              // page.
              doc_apply_pap_sprms(ByteView(page + content + 2, length - 2), &data, *props);
              papx_props[b] = std::move(props);
            }
          }
          run.props = papx_props[b];
          run.istd = papx_istd[b];
        }
      }
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

void doc_sort_runs(std::vector<DocPropertyRun>& runs) {
  const auto by_start = [](const DocPropertyRun& a, const DocPropertyRun& b) { return a.fc_start < b.fc_start; };
  // Files list their pages in order; the sort's buffer is then not needed.
  if (std::is_sorted(runs.begin(), runs.end(), by_start)) return;
  std::stable_sort(runs.begin(), runs.end(), by_start);
}

const DocPropertyRun* doc_run_at(const std::vector<DocPropertyRun>& runs, std::uint32_t fc) {
  // upper_bound finds the first run starting after fc, and the run before it is the last starting
  // at or before fc. Example: with runs [0,10) and [20,30), fc 15 finds [0,10), but 15 is not
  // below 10, so the result is null.
  auto it = std::upper_bound(runs.begin(), runs.end(), fc,
                             [](std::uint32_t v, const DocPropertyRun& r) { return v < r.fc_start; });
  if (it == runs.begin()) return nullptr;
  --it;
  return fc < it->fc_end ? &*it : nullptr;
}

}  // namespace converter
