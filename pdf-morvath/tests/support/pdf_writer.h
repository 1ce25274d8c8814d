#pragma once
// Builds small PDFs in code for the tests, fuzz seeds and benchmarks:
// numbered objects, a classic xref table, a trailer and startxref.

#include <cstddef>
#include <string>
#include <vector>

namespace morvath::testing {

class PdfWriter {
 public:
  // Reserves the next object number; its body comes with set().
  int reserve();
  void set(int number, std::string body);
  // Adds an object whose body is everything between "obj" and "endobj".
  int add(std::string body);
  // Adds a stream object; `dict` holds entries other than /Length.
  int add_stream(const std::string& dict, const std::string& data);

  // The whole file: header, objects, xref, a trailer with /Root and /Size
  // (plus `trailer_extra`), startxref and %%EOF.
  std::string finish(int root, const std::string& trailer_extra = "") const;
  // The same objects packed into one compressed object stream, with a
  // compressed xref stream: PDF 1.5 style, far smaller for many objects.
  // Stream objects cannot go into object streams and are not allowed here.
  std::string finish_compressed(int root) const;

 private:
  std::vector<std::string> bodies_;
};

// A catalog and page tree of `pages` pages, each showing "Page N" in /F1.
std::string text_pdf(int pages);

// The same cut short: without its final "F\n", ending in "%%EO".
std::string truncated_eof_pdf(int pages);

// A page tree of `depth` nested /Pages nodes over one page, in an object
// stream (60,000 levels take about 400 KB).
std::string deep_page_tree_pdf(std::size_t depth);

// A page whose only content stream is Flate data inflating to `inflated`
// bytes of zeros (the content stream is object 4).
std::string inflating_pdf(std::size_t inflated);

// One page drawing a chain of `n` forms, each showing a string in /F and
// drawing the next.
std::string chained_forms_pdf(int n);

// zlib-compressed bytes.
std::string deflate(const std::string& data);

}  // namespace morvath::testing
