#pragma once
// Tagged PDFs for the structure tests: a page tree of blank pages plus
// whatever structure objects a test adds.

#include <string>
#include <vector>

#include "base/bytes.h"
#include "reader/qpdf_document.h"
#include "support/pdf_writer.h"

namespace morvath::testing {

struct TaggedPdf {
  PdfWriter w;
  int catalog = 0;
  std::vector<int> pages;

  explicit TaggedPdf(int page_count) {
    catalog = w.reserve();
    const int tree = w.reserve();
    std::string kids;
    for (int i = 0; i < page_count; ++i) {
      pages.push_back(w.add("<</Type/Page/Parent " + std::to_string(tree) + " 0 R/MediaBox[0 0 612 792]>>"));
      kids += ref(pages.back()) + " ";
    }
    w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(page_count) + ">>");
  }

  static std::string ref(int n) { return std::to_string(n) + " 0 R"; }
  std::string page(int i) const { return ref(pages[static_cast<std::size_t>(i)]); }

  // The file with `struct_root` (a reference or a direct object) as the
  // catalog's StructTreeRoot.
  std::string finish(const std::string& struct_root) {
    w.set(catalog, "<</Type/Catalog/Pages 2 0 R/MarkInfo<</Marked true>>/StructTreeRoot " + struct_root + ">>");
    return w.finish(catalog);
  }
};

inline reader::QpdfDocument load_pdf(const std::string& pdf) {
  auto doc = reader::QpdfDocument::load(reader::Source::borrowed(kolvex::as_bytes(pdf)), std::nullopt);
  if (!doc) std::abort();
  return std::move(*doc);
}

}  // namespace morvath::testing
