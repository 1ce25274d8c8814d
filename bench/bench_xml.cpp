// parse_xml over a generated 20 MB WordprocessingML body part.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "containers/xml/xml_parser.h"

namespace {

// Live heap bytes and their peak, to relate the tree's memory to the part.
std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

void note_alloc(void* p) {
  if (!p) return;
  const std::size_t now = live_bytes += malloc_usable_size(p);
  std::size_t peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
}

// operator new below allocates with malloc; kept out of line so that the
// pairing is not judged at every inlined call site.
[[gnu::noinline]] void release(void* p) noexcept {
  if (!p) return;
  live_bytes -= malloc_usable_size(p);
  std::free(p);
}

std::string make_document(std::size_t target) {
  std::string d =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:document xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"><w:body>";
  const char* words[] = {"converter", "paragraph", "the", "of", "Markdown", "résumé", "table", "and", "a",
                         "document", "naïve", "with", "text", "run", "style"};
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345; };
  std::size_t para = 0;
  while (d.size() < target) {
    d += "<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00D4E5F6\" w14:paraId=\"1A2B3C4D\"><w:pPr>";
    if (para % 7 == 0) d += "<w:pStyle w:val=\"Heading2\"/>";
    d += "<w:spacing w:after=\"120\" w:line=\"276\" w:lineRule=\"auto\"/><w:jc w:val=\"both\"/></w:pPr>";
    const int runs = 1 + static_cast<int>(next() % 4);
    for (int r = 0; r < runs; ++r) {
      d += "<w:r w:rsidRPr=\"00F1E2D3\"><w:rPr>";
      if (next() % 3 == 0) d += "<w:b/><w:bCs/>";
      if (next() % 5 == 0) d += "<w:i/>";
      d += "<w:sz w:val=\"22\"/><w:lang w:val=\"en-GB\"/></w:rPr><w:t xml:space=\"preserve\">";
      const int n = 4 + static_cast<int>(next() % 14);
      for (int w = 0; w < n; ++w) {
        d += words[next() % std::size(words)];
        d += ' ';
      }
      if (next() % 9 == 0) d += "&amp; R&amp;D ";
      d += "</w:t></w:r>";
    }
    d += "</w:p>\r\n";
    ++para;
  }
  d += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
  return d;
}

const std::string& document() {
  static const std::string doc = make_document(20u << 20);
  return doc;
}

// Times the building of the tree; dropping it is left out of the timing.
void run_parse(benchmark::State& state) {
  const std::string& doc = document();
  double ratio = 0;
  for (auto _ : state) {
    const std::size_t base = live_bytes.load();
    peak_bytes = base;
    auto root = converter::parse_xml(doc);
    if (!root) {
      state.SkipWithError(root.error().debug_string().c_str());
      return;
    }
    ratio = static_cast<double>(peak_bytes.load() - base) / static_cast<double>(doc.size());
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    root = converter::XmlNode();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
  state.counters["peak_memory_per_input_byte"] = ratio;
}

// Default allocator settings: freed trees go back to the system, so every
// parse pays first-touch page faults for its ~7x memory.
void BM_ParseXml(benchmark::State& state) { run_parse(state); }
BENCHMARK(BM_ParseXml)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The allocator keeps freed memory, as a long-running process reuses it:
// the parser's own speed without page faults.
void BM_ParseXmlWarmHeap(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  run_parse(state);
}
BENCHMARK(BM_ParseXmlWarmHeap)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  note_alloc(p);
  return p;
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
