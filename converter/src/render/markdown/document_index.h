#pragma once
// One walk over the document that gathers what numbering and anchors need:
// footnote references of the body, internal link targets, headings (with
// the labels list items write into them) and bookmarks in writing order, and
// a guess of the output size.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/document.h"

namespace converter::md {

struct DocumentIndex {
  std::vector<std::string_view> body_footnote_refs;
  std::unordered_set<std::string_view> internal_targets;  // body and every footnote
  std::vector<const Heading*> body_headings;
  // The label a list item writes into the body heading it opens with.
  std::unordered_map<const Heading*, std::string> heading_labels;
  std::vector<const Bookmark*> bookmarks;  // body, then footnotes in order
  std::size_t size_estimate = 0;
};

DocumentIndex index_document(const Document& doc);

}  // namespace converter::md
