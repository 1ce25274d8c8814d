#pragma once
// PDFs whose pages are chosen kinds of content, for classification and the
// pipeline: text, scans, OCRed scans and glyphs drawn as outlines.

#include <string>
#include <vector>

namespace morvath::testing {

enum class PageKind {
  // 40 text operators in Helvetica.
  Text,
  // One full-page image, nothing else.
  Scan,
  // A scan under an invisible text layer, as OCR tools write it.
  OcredScan,
  // Glyphs drawn as paths, with a few stray text operators.
  Vector,
  // Nothing drawn, no resources.
  Empty,
};

// `info` is the Info dictionary ("" for none), written as an object of its
// own or, unless `info_by_reference`, straight into the trailer.
std::string page_kinds_pdf(const std::vector<PageKind>& kinds, const std::string& info = "",
                           bool info_by_reference = true);

// One page whose content only paints a rectangle, over a full-page scan
// when `scan`, with an AcroForm of two text fields, "name" and "city",
// whose widgets are on that page and whose values are given ("": empty).
std::string form_page_pdf(bool scan, const std::string& name, const std::string& city);

}  // namespace morvath::testing
