#pragma once
// Inline content as Markdown: runs of merged text with their emphasis, code
// spans, links, images, anchors, footnote references, breaks and math.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "render/markdown/escape.h"
#include "render/markdown/render_context.h"

namespace converter {

namespace md {

// Appends the runs of inlines to runs, their text to arena.
void normalize_inline_runs(const std::vector<Inline>& inlines, RenderState& st, std::vector<InlineRun>& runs,
                           std::string& arena);

// Also records the closer positions of a plain text run.
CloserFlags run_closer_flags(InlineRun& run, std::string_view arena, RenderState& st);

// Appends the inlines written in mode.
void render_inlines(const std::vector<Inline>& inlines, InlineMode mode, bool in_link_text, RenderState& st,
                    std::string& out);

// Appends one plain text inline with nothing around it, as render_inlines
// writes it.
void render_plain_text(std::string_view text, InlineMode mode, bool in_link_text, std::string& out);

void render_code_span(std::string_view text, InlineMode mode, std::string& out);
void render_inline_math(std::string_view latex, InlineMode mode, std::string& out);

}  // namespace md

// Inline content of one paragraph, heading or cell in the given mode.
std::string render_inlines(const std::vector<Inline>& inlines, InlineMode mode, bool in_link_text,
                           const RenderContext& ctx);

}  // namespace converter
