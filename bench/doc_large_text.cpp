// Builds a Word 97-2003 document holding 10 MB of text (paragraphs with bold
// runs, headings every fifty paragraphs) and converts it in a child process,
// printing the conversion's wall time and the child's peak memory (building
// included). It passes within 1 s and 1 GB.
//
//   kolvex-doc-large [--out FILE.doc]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "convert.h"
#include "support/doc_builder.h"

namespace {

using converter::testing::ByteVec;
using converter::testing::DocBuilder;

constexpr std::size_t text_bytes = 10u << 20;
constexpr double max_seconds = 1.0;
constexpr long max_rss_kib = 1024 * 1024;

ByteVec make_document() {
  static const char* const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                      "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "labore"};
  DocBuilder b;
  converter::testing::DocStyleLayout heading;
  heading.istd = 1;
  heading.sti = 1;
  heading.name = u"heading 1";
  b.add_style(heading);
  ByteVec text;
  text.reserve(text_bytes + 1024);
  struct Para {
    std::uint32_t start, end;
    bool heading;
  };
  std::vector<Para> paras;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> bold;
  std::size_t w = 0;
  while (text.size() < text_bytes) {
    const auto start = static_cast<std::uint32_t>(text.size());
    const bool is_heading = paras.size() % 50 == 0;
    const std::size_t count = is_heading ? 4 : 80;
    for (std::size_t i = 0; i < count; ++i) {
      const char* word = words[w++ % std::size(words)];
      const auto from = static_cast<std::uint32_t>(text.size());
      text.insert(text.end(), word, word + std::strlen(word));
      if (!is_heading && i % 9 == 4) bold.emplace_back(from, static_cast<std::uint32_t>(text.size()));
      text.push_back(i + 1 == count ? '\r' : ' ');
    }
    paras.push_back({start, static_cast<std::uint32_t>(text.size()), is_heading});
  }
  const std::uint32_t fc = b.add_text8(text);
  b.ccp_text = static_cast<std::uint32_t>(text.size());
  for (const Para& p : paras) b.add_papx_run(fc + p.start, fc + p.end, p.heading ? 1 : 0, {});
  std::uint32_t at = 0;
  for (const auto& [from, to] : bold) {
    b.add_chpx_run(fc + at, fc + from, {});
    b.add_chpx_run(fc + from, fc + to, converter::testing::sprm(0x0835, {1}));
    at = to;
  }
  b.add_chpx_run(fc + at, fc + static_cast<std::uint32_t>(text.size()), {});
  return b.build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--out") == 0) {
    const ByteVec bytes = make_document();
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    return 0;
  }
  int report[2];
  if (pipe(report) != 0) return 2;
  const pid_t pid = fork();
  if (pid == 0) {
    const ByteVec bytes = make_document();
    const auto start = std::chrono::steady_clock::now();
    const auto md = converter::to_markdown_bytes(converter::ByteView(bytes.data(), bytes.size()),
                                                 converter::DocumentFormat::Doc);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double sizes[2] = {seconds, md ? static_cast<double>(md->size()) : -1.0};
    if (write(report[1], sizes, sizeof sizes) != sizeof sizes) _exit(3);
    _exit(md ? 0 : 1);
  }
  close(report[1]);
  double sizes[2] = {-1, -1};
  if (read(report[0], sizes, sizeof sizes) != sizeof sizes) sizes[0] = -1;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 2;
  const bool converted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool ok = converted && sizes[0] >= 0 && sizes[0] <= max_seconds && usage.ru_maxrss <= max_rss_kib;
  std::printf("10 MB of .doc text: %.3f s, peak %.0f MB, %.0f bytes of Markdown%s\n", sizes[0],
              usage.ru_maxrss / 1024.0, sizes[1], ok ? "" : "  <- failed, or over 1 s / 1 GB");
  return ok ? 0 : 1;
}
