// Builds every hostile document at full size and converts it in a child
// process of its own, printing the conversion's wall time and the child's
// peak memory (building the document included). A case passes when it ends
// as expected within 2 s and 1 GB.
//
//   kolvex-hostile [NAME-SUBSTRING]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "conversion_limits.h"
#include "convert.h"
#include "support/hostile_cases.h"

namespace {

using test_support::HostileCase;

// Limit on the conversion's wall time alone; building the document is not timed.
constexpr double max_seconds = 2.0;
// ru_maxrss is counted in kibibytes on Linux, so 1024 * 1024 KiB is the 1 GB ceiling; the table
// prints it divided by 1024 as megabytes.
constexpr long max_rss_kib = 1024 * 1024;

// 0: as expected; 1: converted when a limit was due; 2: another error or none.
// The conversion's seconds go to `report`.
int run_case(const HostileCase& c, int report) {
  // Built before the clock starts, so the time covers only the conversion, while the child's peak
  // memory still includes the built document.
  const auto bytes = c.make();
  const auto start = std::chrono::steady_clock::now();
  const auto md = converter::to_markdown_bytes(converter::ByteView(bytes.data(), bytes.size()), c.format);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The seconds are written before the result is judged, so the parent gets a time for wrong
  // results too; a failed write exits with 3, which the table shows as CRASHED.
  if (write(report, &seconds, sizeof seconds) != sizeof seconds) return 3;
  if (c.outcome == HostileCase::Outcome::Converts) return md ? 0 : 2;
  // Every outcome other than Converts expects an error, so a successful conversion returns 1.
  if (md) return 1;
  if (c.outcome == HostileCase::Outcome::Unreadable) return md.error().kind() == converter::ConvertError::Kind::Malformed ? 0 : 2;
  const auto* limit = md.error().get_if<converter::errors::ResourceLimit>();
  namespace name = converter::limits::name;
  using O = HostileCase::Outcome;
  // OutputLimit, and any outcome not named here, falls through to max_output_bytes.
  const std::string_view due = c.outcome == O::InputLimit  ? name::max_total_bytes
                               : c.outcome == O::ReadLimit ? name::max_read_bytes
                               : c.outcome == O::GridLimit ? name::max_grid_slots
                               : c.outcome == O::PageLimit ? name::max_page_items
                                                           : name::max_output_bytes;
  return limit && limit->limit == due ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view only = argc > 1 ? argv[1] : "";
  int failures = 0;
  std::printf("%-42s %9s %9s  %s\n", "case", "seconds", "peak MB", "outcome");
  for (const HostileCase& c : test_support::hostile_cases()) {
    // Without an argument every case runs; with one, only names containing it as a substring.
    if (!only.empty() && c.name.find(only) == std::string_view::npos) continue;
    int report[2];
    if (pipe(report) != 0) {
      std::perror("kolvex-hostile");
      return 2;
    }
    const pid_t pid = fork();
    // _exit leaves the child without flushing stdio buffers copied from the parent, so the
    // buffered header is not printed twice.
    if (pid == 0) _exit(run_case(c, report[1]));
    // The parent closes its write end so the read below sees end-of-file, rather than blocking,
    // when the child dies before writing.
    close(report[1]);
    double seconds = -1;
    if (read(report[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(report[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the child's own peak memory, building and conversion together.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
      std::perror("kolvex-hostile");
      return 2;
    }
    // A child killed by a signal gets -1 and is labelled CRASHED.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    using O = HostileCase::Outcome;
    const char* outcome = code == 0 ? (c.outcome == O::Converts      ? "converted"
                                       : c.outcome == O::OutputLimit ? "output limit"
                                       : c.outcome == O::ReadLimit   ? "read limit"
                                       : c.outcome == O::GridLimit   ? "grid limit"
                                       : c.outcome == O::PageLimit   ? "page limit"
                                       : c.outcome == O::Unreadable  ? "unreadable"
                                                                     : "input limit")
                          : code == 1 ? "CONVERTED PAST THE LIMIT"
                          : code == 2 ? "UNEXPECTED RESULT"
                                      : "CRASHED";
    const bool ok = code == 0 && seconds >= 0 && seconds <= max_seconds && usage.ru_maxrss <= max_rss_kib;
    if (!ok) ++failures;
    // The name is a string_view with no terminating null, so its length is passed to %.*s.
    std::printf("%-42.*s %9.2f %9.0f  %s%s\n", static_cast<int>(c.name.size()), c.name.data(), seconds,
                usage.ru_maxrss / 1024.0, outcome, ok ? "" : "  <- over 2 s / 1 GB or wrong");
  }
  std::printf("%d case(s) outside 2 s and 1 GB or ending wrongly\n", failures);
  return failures == 0 ? 0 : 1;
}
