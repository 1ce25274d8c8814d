// A synthetic RTF document of about 20 MB (styled paragraphs, \uN text,
// tables and lists), converted to Markdown end to end.
//
// KOLVEX_BENCH_RTF_OUT=FILE also writes the document to FILE, for timing it
// through kolvex-bench as the program converts it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "convert.h"

namespace {

constexpr std::size_t target_bytes = 20u << 20;

constexpr std::string_view prose =
    "The quarterly figures were reviewed by the committee, which found the results in line with the plan ";

std::string make_document() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Times;}{\\f1\\fcharset204 Arial;}}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\outlinelevel0\\sbasedon0 heading 1;}{\\s2\\sbasedon0 Quote;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
      "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}}\\listid1}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\n";
  rtf.reserve(target_bytes + (1u << 20));
  std::size_t n = 0;
  while (rtf.size() < target_bytes) {
    const std::size_t k = n++ % 40;
    if (k == 0) {
      rtf += "\\pard\\plain\\s1 Section " + std::to_string(n) + " of the annual report\\par\n";
    } else if (k < 6) {
      rtf += "\\pard\\plain\\ls1\\ilvl" + std::to_string(k % 2) + " ";
      rtf += prose;
      rtf += "\\par\n";
    } else if (k == 20) {
      for (int row = 0; row < 3; ++row) {
        rtf += "\\trowd\\cellx2000\\cellx4000\\cellx6000";
        if (row == 0) rtf += "\\trhdr";
        for (int col = 0; col < 3; ++col) rtf += "\\pard\\intbl Cell value " + std::to_string(row * 3 + col) + "\\cell";
        rtf += "\\row\n";
      }
    } else {
      rtf += "\\pard\\plain ";
      rtf += prose;
      rtf += "{\\b ";
      rtf += prose;
      rtf += "}{\\i\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? ";
      rtf += "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/report\"}{\\fldrslt ";
      rtf += prose;
      rtf += "}}\\par\n";
    }
  }
  rtf += "}";
  return rtf;
}

void BM_RtfTwentyMegabytes(benchmark::State& state) {
  const std::string doc = make_document();
  if (const char* out = std::getenv("KOLVEX_BENCH_RTF_OUT")) {
    std::ofstream file(out, std::ios::binary);
    file.write(doc.data(), static_cast<std::streamsize>(doc.size()));
    if (!file) {
      state.SkipWithError("cannot write KOLVEX_BENCH_RTF_OUT");
      return;
    }
  }
  const converter::ByteView bytes(reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size());
  std::size_t markdown_bytes = 0;
  for (auto _ : state) {
    auto markdown = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Rtf);
    if (!markdown) {
      state.SkipWithError(markdown.error().debug_string().c_str());
      return;
    }
    markdown_bytes = markdown->size();
    benchmark::DoNotOptimize(markdown);
  }
  state.counters["rtf_MiB"] = static_cast<double>(doc.size()) / (1 << 20);
  state.counters["markdown_MiB"] = static_cast<double>(markdown_bytes) / (1 << 20);
}
BENCHMARK(BM_RtfTwentyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
