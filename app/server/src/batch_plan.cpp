#include "batch_plan.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "convert_job.h"
#include "text_util.h"

namespace app {
namespace fs = std::filesystem;

fs::path absolutize_path(const fs::path& path) {
  if (path.empty()) return path;
  fs::path joined = path;
  std::error_code ec;
  if (!path.is_absolute()) {
    const fs::path cwd = fs::current_path(ec);
    if (!ec) joined = cwd / path;
  }
  const fs::path real = fs::canonical(joined, ec);
  return ec ? joined : real;
}

// The walk keeps an explicit stack of folders, so the depth of the tree does
// not reach the thread's stack.
void collect_convertible_files(const fs::path& folder, bool recursive, std::vector<fs::path>& out,
                               std::uint64_t& skipped) {
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    fs::directory_iterator it(current, ec);
    if (ec) continue;
    std::vector<fs::path> subfolders;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) break;
      const fs::path entry = it->path();
      if (is_supported_extension(entry)) {
        if (entry.filename().native().starts_with("~$")) {
          ++skipped;
          continue;
        }
        std::error_code st_ec;
        if (fs::is_regular_file(fs::status(entry, st_ec))) out.push_back(entry);
        continue;  // a folder named like a document is neither taken nor entered
      }
      if (recursive) {
        std::error_code st_ec;
        if (fs::is_directory(fs::symlink_status(entry, st_ec))) subfolders.push_back(entry);
      }
    }
    // Keep listing order: the folder walked next is the first one found.
    for (auto s = subfolders.rbegin(); s != subfolders.rend(); ++s) pending.push_back(std::move(*s));
  }
}

std::string collision_key(const fs::path& path) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(path.native());
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  return out;
}

namespace {

std::string lower_ascii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The text after the last dot of a file name, when that dot is not its first
// character.
std::string name_extension(const fs::path& p) {
  const std::string name = p.filename().native();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool is_link(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

// Both paths canonical: `p` is `root` or lies below it.
bool is_within(const fs::path& root, const fs::path& p) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    if (r->empty()) continue;  // the trailing empty element of "dir/"
    if (q == p.end() || *r != *q) return false;
  }
  return true;
}

// Why a collected document is not read, if it is a link out of `root`.
std::optional<std::string> link_refusal(const fs::path& root, const fs::path& input) {
  if (!is_link(input)) return std::nullopt;
  std::error_code ec;
  const fs::path real = fs::canonical(input, ec);
  if (ec || !is_within(root, real)) return std::string(outside_link_message);
  return std::nullopt;
}

}  // namespace

kolvex::Expected<BatchPlan, std::string> plan_batch(const fs::path& source, const std::optional<fs::path>& output,
                                                    bool recursive) {
  // The system would read a path with a NUL as a shorter one.
  if (has_nul(source.native())) return kolvex::unexpected("目录不存在：" + path_text(source));
  const fs::path src = absolutize_path(source);
  std::error_code ec;
  const auto st = fs::status(src, ec);
  if (!fs::is_directory(st)) {
    if (!fs::exists(st)) return kolvex::unexpected("目录不存在：" + path_text(src));
    return kolvex::unexpected("源路径不是目录：" + path_text(src));
  }

  std::vector<fs::path> files;
  std::uint64_t skipped = 0;
  collect_convertible_files(src, recursive, files, skipped);
  if (files.empty()) return kolvex::unexpected("目录中没有可转换的文档：" + path_text(src));
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.compare(b) < 0; });

  BatchPlan plan;
  plan.source = src;
  plan.skipped = skipped;
  if (!output) {
    plan.output_root = src;
    plan.in_place = true;
  } else {
    const fs::path out = absolutize_path(*output);
    const fs::path folder_name = src.filename();
    plan.output_root = folder_name.empty() ? out : out / folder_name;
  }

  std::unordered_set<std::string> taken;
  const auto claim = [&taken](const fs::path& p) { return !is_link(p) && taken.insert(collision_key(p)).second; };
  plan.items.reserve(files.size());
  for (auto& input : files) {
    const fs::path rel = input.lexically_relative(src);
    if (auto refusal = link_refusal(src, input)) {
      plan.items.push_back(PlannedItem{std::move(input), {}, path_text(rel), std::move(refusal)});
      continue;  // writes nothing, so claims no output name
    }
    fs::path chosen = plan.output_root / rel;
    chosen.replace_extension("md");
    if (!claim(chosen)) {
      // Report.docx took Report.md: Report.pdf becomes Report.pdf.md, and
      // should that be taken too, Report.pdf (2).md and so on.
      const std::string stem = chosen.stem().native();
      const std::string ext = lower_ascii(name_extension(input));
      fs::path alternative = chosen;
      alternative.replace_filename(stem + "." + ext + ".md");
      for (unsigned n = 2; !claim(alternative); ++n) {
        alternative.replace_filename(stem + "." + ext + " (" + std::to_string(n) + ").md");
      }
      chosen = std::move(alternative);
    }
    plan.items.push_back(PlannedItem{std::move(input), std::move(chosen), path_text(rel), std::nullopt});
  }
  return plan;
}

}  // namespace app
