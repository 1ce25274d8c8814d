#pragma once
// The style sheets of EPUB chapters: linked sheets read and parsed once per
// book, "style" elements, and the index of the rules a chapter's elements
// meet.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert_error.h"
#include "containers/package/package.h"
#include "base/expected.h"
#include "html/css.h"
#include "html/css_index.h"
#include "containers/xml/xml_node.h"

namespace converter {

// Linked style sheets by part path, read and parsed once per book; nothing
// for a path the package lacks.
using CssSheet = std::vector<CssRule>;
using EpubStylesheetCache = std::map<std::string, std::optional<CssSheet>, std::less<>>;

// The index of the last chapter's linked sheets, kept for the next chapter
// that links the same ones: books link the same sheets from every chapter.
struct EpubLinkedIndex {
  std::vector<const CssSheet*> sheets;
  CssIndex index;
  bool built = false;
};

// A chapter's style sheets in document order: a linked sheet's reference,
// or the rules of a "style" element.
struct EpubSheetItem {
  std::string href;
  std::optional<CssSheet> rules;
};

// The "style" elements and stylesheet links anywhere in the chapter.
std::vector<EpubSheetItem> epub_sheet_items(const XmlNode& root);

// The sheet each link names, as seen from the chapter; null for none.
Result<std::vector<const CssSheet*>> epub_linked_sheets(const std::vector<EpubSheetItem>& items,
                                                        std::string_view chapter_path, Package& package,
                                                        EpubStylesheetCache& cache);

// The rules of one chapter: its linked sheets, with the rules of its "style"
// elements placed among them in document order. The index lives in `shared`
// or, with "style" elements, in `own`.
const CssIndex* epub_chapter_index(const std::vector<EpubSheetItem>& items, const std::vector<const CssSheet*>& linked,
                                   EpubLinkedIndex& shared, std::optional<CssIndex>& own);

}  // namespace converter
