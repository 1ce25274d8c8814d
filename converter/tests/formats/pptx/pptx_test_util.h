#pragma once
// Builds PowerPoint packages in memory for the reader's tests.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert_error.h"
#include "model/document.h"
#include "support/zip_writer.h"

namespace pptx_test {

// xmlns declarations of p, a, r, mc, a14 and m.
extern const char* const namespaces;

struct Slide {
  std::string tree;                  // the p:spTree's inner XML
  std::string rels;                  // extra Relationship elements
  std::optional<std::string> notes;  // the notes slide's p:spTree inner XML
};

struct Deck {
  std::vector<Slide> slides;
  std::string layout_tree;          // slideLayout1's p:spTree inner XML
  std::string master_tree;          // slideMaster1's p:spTree inner XML
  std::string master_styles;        // slideMaster1's p:txStyles inner XML
  std::string default_text_style;   // presentation's p:defaultTextStyle inner XML
  std::optional<std::string> slide_list;  // p:sldIdLst inner XML; by default one entry per slide
  std::vector<std::pair<std::string, std::string>> extra;  // further entries
  std::vector<std::string> omit;    // entry names left out
};

test_support::ZipBytes build(const Deck& deck);

// A text shape; `ph` is the p:ph element or empty.
std::string shape(std::string_view ph, std::string_view paragraphs, std::string_view list_style = "");
// A paragraph of one run; `ppr` is the pPr element or empty.
std::string para(std::string_view text, std::string_view ppr = "");

kolvex::Expected<converter::Document, converter::ConvertError> read(const test_support::ZipBytes& file);
std::string markdown(const test_support::ZipBytes& file);
std::string markdown(const Deck& deck);

}  // namespace pptx_test
