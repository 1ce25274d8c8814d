// kolvex-bench as built (fully static where the archives allow it): QPDF
// decrypts through the crypto adapter, and damaged files are recovered
// through exceptions, which a link without usable unwind tables turns into
// a crash. The encrypted files were made with qpdf from one page showing
// "Sealed words stay readable", with an empty user password except the
// locked one.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdf_writer.h"

namespace {

namespace fs = std::filesystem;

struct Run {
  int exit_code = -1;
  std::vector<std::string> fields;  // of the file's line
  std::string markdown;
};

Run convert(const fs::path& file) {
  // One folder per input: ctest runs the tests of this file side by side.
  const fs::path out = fs::path(testing::TempDir()) / ("kolvex-static-program-" + file.stem().string());
  fs::remove_all(out);
  fs::create_directories(out);
  const std::string command =
      "'" + std::string(KOLVEX_BENCH_PROGRAM) + "' --out '" + out.string() + "' '" + file.string() + "' 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  run.exit_code = pclose(pipe);
  std::istringstream lines(text);
  std::string line, field;
  std::getline(lines, line);
  std::istringstream fields(line);
  while (std::getline(fields, field, '\t')) run.fields.push_back(field);
  std::ifstream md(out / (file.filename().string() + ".md"), std::ios::binary);
  run.markdown.assign(std::istreambuf_iterator<char>(md), {});
  return run;
}

TEST(StaticProgram, DecryptsEveryPdfCipher) {
  const fs::path fixtures = fs::path(KOLVEX_SOURCE_DIR) / "bench/static/fixtures";
  struct Case {
    const char* file;
    const char* status;
    const char* text;
  } cases[] = {
      {"rc4-40.pdf", "ok", "Sealed words stay readable"},   // MD5 and RC4 with a 5-byte key
      {"rc4-128.pdf", "ok", "Sealed words stay readable"},  // 50 rounds of MD5, RC4 with 16 bytes
      {"aes-128.pdf", "ok", "Sealed words stay readable"},  // AES-128-CBC
      {"aes-256.pdf", "ok", "Sealed words stay readable"},  // SHA-256/384/512 hash, AES-256
      {"locked-aes-256.pdf", "error", ""},                  // the empty password must not open it
  };
  for (const auto& c : cases) {
    const auto run = convert(fixtures / c.file);
    EXPECT_EQ(run.exit_code, 0) << c.file;
    ASSERT_GE(run.fields.size(), 3u) << c.file;
    EXPECT_EQ(run.fields[2], c.status) << c.file;
    EXPECT_NE(run.markdown.find(c.text), std::string::npos) << c.file << ": " << run.markdown;
  }
}

TEST(StaticProgram, RecoversDamagedFilesThroughExceptions) {
  // QPDF throws while reading a cross-reference table at the wrong offset,
  // catches it and rebuilds the table by scanning the file.
  std::string pdf = morvath::testing::text_pdf(2);
  const auto at = pdf.rfind("startxref\n");
  ASSERT_NE(at, std::string::npos);
  pdf = pdf.substr(0, at) + "startxref\n9\n%%EOF\n";
  const fs::path file = fs::path(testing::TempDir()) / "kolvex-static-damaged.pdf";
  std::ofstream(file, std::ios::binary) << pdf;
  const auto run = convert(file);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_GE(run.fields.size(), 3u);
  EXPECT_EQ(run.fields[2], "ok");
  EXPECT_NE(run.markdown.find("Page 1"), std::string::npos) << run.markdown;
  EXPECT_NE(run.markdown.find("Page 2"), std::string::npos) << run.markdown;
}

}  // namespace
