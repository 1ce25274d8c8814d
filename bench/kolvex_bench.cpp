// kolvex-bench: converts files the way the desktop program does and times
// each conversion. A developer tool.
//
//   kolvex-bench [--out DIR] [--repeat N] [--pdf-stage load|classify|fonts|extract|layout] FILE...
//
// One tab-separated line per file: path, format, ok|error, characters of
// Markdown, milliseconds per conversion (detection included, mean over the
// repeats), error text.
// Then one summary line.
// --pdf-stage load runs only the PDF engine's loading sequence (repairs and
// password retry) on every file: the format column says "pdf-load", the
// characters column holds the page count, --out writes "pages N".
// --pdf-stage classify loads and then classifies with the front end's
// options: format "pdf-classify", --out writes the page count, the type, the
// confidence, the OCR pages, their labels and the title.
// --pdf-stage fonts loads and runs the document's font pass: format
// "pdf-fonts", --out writes the decoders by key with their maps' sizes.
// --pdf-stage extract runs the font pass and the content extraction of every
// page: format "pdf-extract", --out writes one line per item (page, x, y,
// font size, flags BIUS, kind, text) and the counts of boxes and rules.
// --pdf-stage layout lays the extracted Text and FormField items out into
// lines: format "pdf-layout", --out writes one line per text line (page,
// baseline, then its items' texts joined by spaces); running items stay.

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_write.h"
#include "base/bytes.h"
#include "base/fresh_memory.h"
#include "conversion_limits.h"
#include "convert.h"
#include "front/pdf_front_door.h"
#include "extract/layout/page_layout.h"
#include "extract/layout/running_items.h"
#include "fonts/document_fonts.h"
#include "memory_settings.h"
#include "pdf_morvath.h"

namespace {

constexpr std::size_t conversion_stack_bytes = std::size_t{8} << 20;

struct Outcome {
  std::optional<converter::DocumentFormat> format;
  bool ok = false;
  std::string text;   // Markdown, or the error's diagnostic form
  double millis = 0;  // per conversion
  bool out_of_memory = false;
};

struct Job {
  const std::string* path;
  const kolvex::ByteView* bytes;
  int repeat;
  Outcome outcome;
  bool pdf_load = false;
  bool pdf_classify = false;
  bool pdf_fonts = false;
  bool pdf_extract = false;
  bool pdf_layout = false;
  std::size_t pages = 0;
};

// The front end's classification: the pipeline with extraction mode 0.
std::string classification_text(morvath::reader::QpdfDocument document, std::chrono::steady_clock::time_point start) {
  const auto pages = static_cast<std::uint32_t>(document.page_count());
  morvath::PdfOptions options;
  options.extraction_mode = 0;
  morvath::EngineServices services({converter::limits::max_entry_bytes, 4 * converter::limits::max_total_bytes});
  const auto r = morvath::process_pdf(std::move(document), pages, std::move(options), start,
                                      {.max_decoded_bytes = converter::limits::max_entry_bytes}, services);
  if (!r) return "error\n";
  char confidence[32];
  std::snprintf(confidence, sizeof confidence, "%.3f", static_cast<double>(r->confidence));
  std::string text = "pages " + std::to_string(pages) + "\ntype " + std::string(morvath::pdf_type_name(r->pdf_type)) +
                     "\nconfidence " + confidence + "\nocr";
  for (std::uint32_t p : r->ocr_pages) text += " " + std::to_string(p);
  text += "\nlabels";
  for (const auto& [page, labels] : r->page_labels) {
    text += " " + std::to_string(page) + ":";
    for (std::size_t i = 0; i < labels.size(); ++i) text += (i ? "," : "") + labels[i];
  }
  if (r->title) text += "\ntitle " + *r->title;
  return text + "\n";
}

// The document's font pass; one line per decoder in key order.
std::string font_pass_text(const morvath::reader::QpdfDocument& document) {
  const morvath::DocumentDecoders decoders =
      morvath::document_font_pass(document, converter::limits::max_entry_bytes);
  std::map<morvath::DecoderKey, const morvath::FontDecoder*> sorted;
  for (const auto& [key, decoder] : decoders) sorted.emplace(key, &decoder);
  std::string text = "pages " + std::to_string(document.page_count()) + "\ndecoders " +
                     std::to_string(decoders.size()) + "\n";
  const auto size = [](const std::optional<morvath::UnicodeCMap>& m) { return m ? std::to_string(m->size()) : "-"; };
  for (const auto& [key, d] : sorted)
    text += std::to_string(key) + " " + std::to_string(d->primary.size()) + " " + size(d->secondary) + " " +
            size(d->tertiary) + "\n";
  return text;
}

// Every page, as the converter will extract it: the font pass, then the
// content with the converter's limits, the output budget of a file of
// `file_bytes` among them.
kolvex::Expected<morvath::ExtractionResult, morvath::PdfError> extract_whole_document(
    const morvath::reader::QpdfDocument& document, std::size_t file_bytes) {
  morvath::EngineServices services({converter::limits::max_entry_bytes, 4 * converter::limits::max_total_bytes,
                                    converter::limits::max_output_bytes(file_bytes)});
  const morvath::DocumentDecoders decoders = services.load_document_fonts(document);
  return services.extract_document(document, decoders, std::nullopt, false);
}

// The bytes printf's "%u" and "%.1f" give, without its formatting machinery:
// the listing of a long document holds hundreds of thousands of numbers.
void append_number(std::string& text, std::uint32_t n) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  text.append(digits, end);
}

void append_tenths(std::string& text, float value) {
  // Exact: a float's 24 bits times ten fit a double, so rounding that to an
  // integer (ties to even, as printf) gives printf's digits.
  const double tenths = static_cast<double>(value) * 10.0;
  if (std::fabs(tenths) < 1e15) {
    auto n = static_cast<std::uint64_t>(std::fabs(std::nearbyint(tenths)));
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    *--p = static_cast<char>('0' + n % 10);
    *--p = '.';
    n /= 10;
    do {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    if (std::signbit(value)) *--p = '-';
    text.append(p, end);
    return;
  }
  char digits[400];  // room for the largest double in fixed notation
  const auto [end, ec] =
      std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::fixed, 1);
  if (ec == std::errc()) text.append(digits, end);
}

std::string extraction_text(const morvath::reader::QpdfDocument& document, std::size_t file_bytes) {
  const auto r = extract_whole_document(document, file_bytes);
  if (!r) return converter::convert_pdf_error(r.error()).debug_string() + "\n";
  // Sized once: the listing of a long document runs to megabytes.
  std::size_t size = 64;
  for (const morvath::TextItem& i : r->items) size += i.text.size() + 64;
  std::string text;
  text.reserve(size);
  for (const morvath::TextItem& i : r->items) {
    append_number(text, i.page);
    text += '\t';
    append_tenths(text, i.x);
    text += '\t';
    append_tenths(text, i.y);
    text += '\t';
    append_tenths(text, i.font_size);
    text += '\t';
    text += i.is_bold ? 'B' : '-';
    text += i.is_italic ? 'I' : '-';
    text += i.is_underlined ? 'U' : '-';
    text += i.is_strikethrough ? 'S' : '-';
    text += '\t';
    text += i.kind.is_text() ? "text" : i.kind.is_image() ? "image" : i.kind.is_link() ? "link" : "field";
    text += '\t';
    text += i.text;
    text += '\n';
  }
  // Appended, not joined: no second copy of the listing.
  text += "rects " + std::to_string(r->rects.size()) + "\nsegments " + std::to_string(r->segments.size()) + "\n";
  return text;
}

std::string layout_text(const morvath::reader::QpdfDocument& document, std::size_t file_bytes) {
  auto r = extract_whole_document(document, file_bytes);
  if (!r) return converter::convert_pdf_error(r.error()).debug_string() + "\n";
  std::vector<morvath::TextItem> items;
  for (morvath::TextItem& i : r->items)
    if (i.kind.is_text() || i.kind.is_form_field()) items.push_back(std::move(i));
  const auto lines = morvath::layout_text_lines(std::move(items), r->word_gap_ratios, {}, {}, {}, false,
                                                morvath::running_item_tests());
  std::string text;
  for (const morvath::TextLine& line : lines) {
    append_number(text, line.page);
    text += '\t';
    append_tenths(text, line.y);
    text += '\t';
    for (std::size_t k = 0; k < line.items.size(); ++k) text += (k ? " " : "") + line.items[k].text;
    text += "\n";
  }
  return text;
}

// The engine's loading sequence alone (and the classification when asked);
// the document is dropped at once.
void load_pdf_repeatedly(Job& job) {
  double total = 0;
  job.outcome.format = converter::DocumentFormat::Pdf;
  for (int i = 0; i < job.repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto document = morvath::load_pdf_with_repairs(*job.bytes);
    std::string classified;
    if (document) job.pages = document->page_count();
    if (document && job.pdf_fonts) classified = font_pass_text(*document);
    if (document && job.pdf_extract) classified = extraction_text(*document, job.bytes->size());
    if (document && job.pdf_layout) classified = layout_text(*document, job.bytes->size());
    if (document && job.pdf_classify) classified = classification_text(std::move(*document), start);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (i + 1 == job.repeat || !document) {
      job.outcome.ok = bool(document);
      job.outcome.text = document ? (job.pdf_classify || job.pdf_fonts || job.pdf_extract || job.pdf_layout
                                         ? std::move(classified)
                                                                        : "pages " + std::to_string(job.pages) + "\n")
                                  : converter::convert_pdf_error(morvath::map_load_error(std::move(document).error()))
                                        .debug_string();
      job.outcome.millis = total / (i + 1);
      break;
    }
  }
}

// Detection and conversion both run on the worker, as in the program.
void convert_repeatedly(Job& job) {
  double total = 0;
  for (int i = 0; i < job.repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto format = converter::detect_format(*job.bytes);
    if (!format) format = converter::format_from_extension(*job.path);
    job.outcome.format = format;
    if (!format) return;
    auto result = converter::to_markdown_bytes(*job.bytes, *format);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (i + 1 == job.repeat || !result) {
      job.outcome.ok = bool(result);
      job.outcome.text = result ? std::move(*result) : result.error().debug_string();
      job.outcome.millis = total / (i + 1);
      break;
    }
  }
}

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // An exception leaving the thread would end the whole run: one file that
  // exhausts memory is that file's error line.
  try {
    if (job->pdf_load) {
      load_pdf_repeatedly(*job);
    } else {
      convert_repeatedly(*job);
    }
  } catch (const std::bad_alloc&) {
    job->outcome.ok = false;
    job->outcome.out_of_memory = true;
    job->outcome.text.clear();
  }
  return nullptr;
}

// True when the main thread may grow its stack as far as a worker's: then
// a conversion runs there, saving a thread start, a second malloc arena and
// two wake-ups per file, which on a busy machine cost more than converting a
// small document.
bool main_stack_suffices() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= conversion_stack_bytes;
}

// Conversions get the stack the desktop program gives its workers.
bool convert_on_thread(Job& job) {
  static const bool on_main = main_stack_suffices();
  if (on_main) {
    run_job(&job);
    return true;
  }
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, conversion_stack_bytes);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return false;
  pthread_join(thread, nullptr);
  return true;
}

std::size_t count_chars(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string one_line(std::string s) {
  for (char& c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

// The file's bytes, read straight into a buffer left uninitialised: zeroing
// a megabyte first would touch every fresh page once more for nothing.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  kolvex::ByteView view() const { return {data.get(), size}; }
};

bool read_file(const std::string& path, FileBytes& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > std::numeric_limits<std::size_t>::max()) return false;
  std::ifstream in(path, std::ios::binary);
  out.size = static_cast<std::size_t>(size);
  out.data = std::make_unique_for_overwrite<std::uint8_t[]>(out.size);
  // Populated in one request: the copy would otherwise fault page by page.
  kolvex::prepare_for_filling(out.data.get(), out.size);
  in.read(reinterpret_cast<char*>(out.data.get()), static_cast<std::streamsize>(out.size));
  return bool(in) || out.size == 0;
}

int usage() {
  std::cerr << "usage: kolvex-bench [--out DIR] [--repeat N] [--pdf-stage load|classify|fonts|extract|layout] "
               "FILE...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  converter::keep_freed_memory_for_reuse();  // as the desktop program does
  std::optional<std::filesystem::path> out_dir;
  int repeat = 1;
  bool pdf_load = false;
  bool pdf_classify = false;
  bool pdf_fonts = false;
  bool pdf_extract = false;
  bool pdf_layout = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else if (arg == "--repeat" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end || n < 1 || n > 1000000) return usage();
      repeat = static_cast<int>(n);
    } else if (arg == "--pdf-stage" && i + 1 < argc) {
      const std::string stage = argv[++i];
      if (stage != "load" && stage != "classify" && stage != "fonts" && stage != "extract" && stage != "layout")
        return usage();
      pdf_load = true;
      pdf_classify = stage == "classify";
      pdf_fonts = stage == "fonts";
      pdf_extract = stage == "extract";
      pdf_layout = stage == "layout";
    } else if (arg == "--help" || arg == "-h") {
      return usage();
    } else if (arg.starts_with("--") && arg != "--") {
      return usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return usage();
  if (out_dir) {
    std::error_code ec;
    std::filesystem::create_directories(*out_dir, ec);
    if (ec) {
      std::cerr << "kolvex-bench: cannot create " << out_dir->string() << ": " << ec.message() << "\n";
      return 1;
    }
  }

  std::size_t ok = 0, failed = 0, chars = 0;
  double millis = 0;
  for (const auto& path : files) {
    FileBytes bytes;
    bool read = false;
    try {
      read = read_file(path, bytes);
    } catch (const std::bad_alloc&) {
      std::cout << path << "\t-\terror\t0\t0\tout of memory (std::bad_alloc) reading the file\n";
      ++failed;
      continue;
    }
    if (!read) {
      std::cout << path << "\t-\terror\t0\t0\tcannot read the file\n";
      ++failed;
      continue;
    }
    const kolvex::ByteView view = bytes.view();
    Job job{&path, &view, repeat, {}};
    job.pdf_load = pdf_load;
    job.pdf_classify = pdf_classify;
    job.pdf_fonts = pdf_fonts;
    job.pdf_extract = pdf_extract;
    job.pdf_layout = pdf_layout;
    if (!convert_on_thread(job)) {
      std::cout << path << "\t-\terror\t0\t0\tcannot start a thread\n";
      ++failed;
      continue;
    }
    if (job.outcome.out_of_memory) {
      const auto name = job.outcome.format ? converter::format_name(*job.outcome.format) : "-";
      std::cout << path << "\t" << name << "\terror\t0\t0\tout of memory (std::bad_alloc)\n";
      ++failed;
      continue;
    }
    if (!job.outcome.format) {
      std::cout << path << "\tunknown\terror\t0\t0\tunrecognised format\n";
      ++failed;
      continue;
    }
    const auto format = job.outcome.format;
    const Outcome& o = job.outcome;
    const std::string format_label =
        pdf_layout     ? "pdf-layout"
        : pdf_extract  ? "pdf-extract"
        : pdf_fonts    ? "pdf-fonts"
        : pdf_classify ? "pdf-classify"
        : pdf_load     ? "pdf-load"
                       : std::string(converter::format_name(*format));
    millis += o.millis;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.3f", o.millis);
    if (o.ok) {
      ++ok;
      const std::size_t n = pdf_load ? job.pages : count_chars(o.text);
      chars += n;
      std::cout << path << "\t" << format_label << "\tok\t" << n << "\t" << ms << "\t\n";
      if (out_dir) {
        const auto target = *out_dir / (std::filesystem::path(path).filename().string() + ".md");
        if (!kolvex::write_file_replacing(target, o.text)) std::cerr << "kolvex-bench: cannot write " << target.string() << "\n";
      }
    } else {
      ++failed;
      std::cout << path << "\t" << format_label << "\terror\t0\t" << ms << "\t"
                << one_line(o.text) << "\n";
    }
  }
  char total[32];
  std::snprintf(total, sizeof total, "%.3f", millis);
  std::cout << "summary\t" << files.size() << " files\t" << ok << " ok\t" << failed << " errors\t" << chars
            << (pdf_load ? " pages\t" : " characters\t") << total << " ms\n";
  return 0;
}
