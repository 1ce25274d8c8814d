#pragma once
// XHTML body to document blocks, with emphasis and hiding from a CSS subset.

#include <optional>
#include <string_view>
#include <vector>

#include "convert_error.h"
#include "model/document.h"
#include "base/expected.h"
#include "html/css.h"
#include "html/html_resolver.h"
#include "model/inlines.h"
#include "containers/xml/xml_node.h"
#include "model/output_budget.h"
#include "html/css_index.h"

namespace converter {

struct HtmlContext {
  std::vector<Block> blocks;
  std::vector<Inline> inlines;  // the pending run
  const CssIndex* stylesheet = nullptr;
  HtmlResolver* resolver = nullptr;
  bool at_block_start = true;
  // Inside a link with a target: links made here stay nested in it, and
  // the outermost one unwraps them all once.
  bool in_link = false;
  // Where a running walk keeps the error that ends it; set by the walk.
  std::optional<ConvertError>* failure = nullptr;
  // What the walk makes is charged to it when there is one.
  OutputBudget* budget = nullptr;
};

// Walks the children of parent (not parent itself) into context.
Result<void> html_to_blocks(HtmlContext& context, const XmlNode& parent, TextFlags flags);
Result<std::vector<Inline>> html_mixed_content(const HtmlContext& context, const XmlNode& element, TextFlags flags,
                                               bool at_block_start);
Result<std::vector<Block>> html_child_blocks(const HtmlContext& context, const XmlNode& element, TextFlags flags);
void html_flush_inlines(HtmlContext& context);
std::vector<Block> html_finish_context(HtmlContext&& context);
void html_push_anchors(HtmlContext& context, const XmlNode& element);
bool html_run_ends_in_space(const std::vector<Inline>& inlines, bool at_block_start);
bool html_is_transparent(std::string_view name);

}  // namespace converter
