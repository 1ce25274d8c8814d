/*
 * Chooses which footnotes are written, numbers them, and writes their definitions.
 * footnote_content keeps, for each id, the first record that shows something. footnote_order
 * numbers referenced footnotes depth first, so references inside a footnote come right after it,
 * then appends unreferenced ones in document order. write_footnote_definitions writes the numbers
 * held in the render context in ascending order.
 */
#include "render/markdown/footnotes.h"

#include <algorithm>
#include <unordered_set>

#include "render/markdown/blocks.h"
#include "render/markdown/walk.h"
#include "model/inlines.h"
#include "model/list_numbers.h"

namespace converter::md {

namespace {

void collect_footnote_refs(const std::vector<Block>& blocks, std::vector<std::string_view>& refs) {
  auto on_inline = [&](const Inline& in) {
    if (const auto* r = std::get_if<FootnoteRef>(&in)) refs.push_back(r->id);
  };
  walk_all_inlines(blocks, on_inline);
}

}  // namespace

bool footnote_has_content(const Footnote& fn) {
  for (const Block& b : fn.blocks) {
    const auto* p = std::get_if<Paragraph>(&b);
    // Any block other than a paragraph counts as content; a footnote with no blocks has none.
    if (!p) return true;
    for (const Inline& in : p->content)
      if (!inlines_blank(in)) return true;
  }
  return false;
}

FootnoteContent footnote_content(const std::vector<Footnote>& footnotes) {
  FootnoteContent content;
  for (const Footnote& fn : footnotes)
    if (!content.contains(fn.id) && footnote_has_content(fn)) content.emplace(fn.id, &fn);
  return content;
}

std::vector<std::string_view> footnote_order(const Document& doc, const FootnoteContent& content,
                                             std::vector<std::string_view> body_refs) {
  std::vector<std::string_view> order;
  std::unordered_set<std::string_view> seen;
  // Depth first with an explicit stack: a chain of footnotes that each
  // reference the next may be as long as the document.
  struct Frame {
    std::vector<std::string_view> refs;
    std::size_t next = 0;
  };
  std::vector<Frame> stack(1);
  stack.back().refs = std::move(body_refs);
  while (!stack.empty()) {
    // top must not be used after the push below, which may move the stack's storage.
    Frame& top = stack.back();
    if (top.next == top.refs.size()) {
      stack.pop_back();
      continue;
    }
    const std::string_view id = top.refs[top.next++];
    const auto it = content.find(id);
    // Ids without content, or already numbered, are skipped. Body refs [a, b], with a citing c,
    // give a, c, b.
    if (it == content.end() || !seen.insert(id).second) continue;
    order.push_back(id);
    Frame frame;
    collect_footnote_refs(it->second->blocks, frame.refs);
    stack.push_back(std::move(frame));
  }
  // Footnotes with content that were never referenced are numbered after all referenced ones.
  for (const Footnote& fn : doc.footnotes) {
    if (content.contains(fn.id) && seen.insert(fn.id).second) order.push_back(fn.id);
  }
  return order;
}

void write_footnote_definitions(const Document& doc, RenderState& st, std::string& out, bool& any) {
  const auto& numbers = st.ctx().footnote_numbers;
  if (numbers.empty()) return;
  std::vector<std::pair<std::uint64_t, const Footnote*>> pairs;
  for (const Footnote& fn : doc.footnotes) {
    const auto it = numbers.find(fn.id);
    if (it != numbers.end()) pairs.emplace_back(it->second, &fn);
  }
  // The stable sort keeps document order among records sharing a number, so the first that renders
  // non-empty is written.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> written(numbers.size() + 1, false);
  BufferLease body_lease(st);
  std::string& body = body_lease.get();
  for (const auto& [number, fn] : pairs) {
    if (!st.output_room.fits(out.size())) return;
    // Numbers above the count of numbered ids have no slot and are skipped.
    if (number >= written.size() || written[number]) continue;
    body.clear();
    render_blocks_joined(fn->blocks, st, body);
    // An empty rendering leaves the number free for a later record of the same id.
    if (body.empty()) continue;
    written[number] = true;
    if (any) out += "\n\n";
    any = true;
    out += "[^";
    append_decimal(out, number);
    out += "]: ";
    bool first = true;
    for_each_line(body, [&](std::string_view line) {
      if (!first) {
        out += '\n';
        // Continuation lines are indented four spaces and empty lines get none, so body "a\n\nb"
        // gives "[^1]: a", a blank line, then "    b".
        if (!line.empty()) out += "    ";
      }
      first = false;
      out += line;
    });
  }
}

}  // namespace converter::md
