#pragma once
// Footnote numbering in order of first reference (references inside a
// footnote count right after it), and the definitions at the end.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/document.h"
#include "render/markdown/render_context.h"

namespace converter::md {

// For each id, the first footnote record that shows something.
using FootnoteContent = std::unordered_map<std::string_view, const Footnote*>;

bool footnote_has_content(const Footnote& fn);
FootnoteContent footnote_content(const std::vector<Footnote>& footnotes);

// The ids to write, in numbering order; body_refs are the body's footnote
// references in writing order.
std::vector<std::string_view> footnote_order(const Document& doc, const FootnoteContent& content,
                                             std::vector<std::string_view> body_refs);

// Appends "[^n]: ..." definitions, each after a blank line when out already
// holds a part; any is set when one was written.
void write_footnote_definitions(const Document& doc, RenderState& st, std::string& out, bool& any);

}  // namespace converter::md
