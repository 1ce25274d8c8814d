#pragma once
// A document of numbered objects for font tests: object i + 1 holds
// bodies[i]; a catalog and an empty page tree follow them.

#include <string>
#include <vector>

#include "reader/load_for_test.h"
#include "reader/qpdf_document.h"
#include "support/pdf_writer.h"

namespace morvath::testing {

class FontObjects {
 public:
  explicit FontObjects(const std::vector<std::string>& bodies) : doc_(load_for_test(build(bodies))) {}

  reader::PdfObject object(int number) const {
    return doc_.object({static_cast<std::uint32_t>(number), 0});
  }

 private:
  static std::string build(const std::vector<std::string>& bodies) {
    PdfWriter w;
    for (const auto& body : bodies) w.add(body);
    const int pages = w.add("<</Type/Pages/Kids[]/Count 0>>");
    const int catalog = w.add("<</Type/Catalog/Pages " + std::to_string(pages) + " 0 R>>");
    return w.finish(catalog);
  }

  reader::QpdfDocument doc_;
};

}  // namespace morvath::testing
