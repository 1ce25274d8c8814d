/*
 * Charges a document tree an output size and reports a budget breach as a resource-limit error.
 * Each block, list item, table slot and inline pays output_item_bytes plus the lengths of its own
 * strings. Saturating addition makes the total stop at the maximum instead of wrapping. Both the
 * block walk and the link walk use explicit stacks, so nesting depth never grows the call stack.
 */
#include "model/output_budget.h"

#include <string>

#include "base/numeric.h"
#include "conversion_limits.h"

namespace converter {
namespace {

using kolvex::saturating_add;

// The inlines' own charges; the contents of their links are left for the
// caller in `links`.
std::uint64_t inlines_output_bytes(const std::vector<Inline>& inlines,
                                   std::vector<const std::vector<Inline>*>& links) {
  // Link content is not charged here; it is queued for the caller's loop, which charges it without
  // recursion.
  std::uint64_t total = 0;
  for (const Inline& in : inlines) {
    total = saturating_add(total, inline_output_bytes(in));
    if (const auto* link = std::get_if<Link>(&in)) links.push_back(&link->content);
  }
  return total;
}

}  // namespace

// Each call marks the budget exhausted and overwrites the recorded producer name, so status
// reports the latest one. The result is always false.
bool OutputBudget::breach(std::string_view producing) {
  exhausted_ = true;
  producing_ = producing;
  return false;
}

Result<void> OutputBudget::status() const {
  if (!exhausted_) return {};
  // reading_ decides which limit is named: the read limit while records are read, the output limit
  // otherwise.
  if (reading_) {
    return unexpected(ConvertError::resource_limit(limits::name::max_read_bytes,
                                                   "records read pass " + std::to_string(limit_) +
                                                       " bytes, the budget of this input, while reading " +
                                                       std::string(producing_)));
  }
  return unexpected(ConvertError::resource_limit(limits::name::max_output_bytes,
                                                 "output passes " + std::to_string(limit_) +
                                                     " bytes, the budget of this input, while producing " +
                                                     std::string(producing_)));
}

std::uint64_t inline_output_bytes(const Inline& in) {
  std::uint64_t own = 0;
  // The indices follow InlineVariant's order: 0 Text, 1 Link, 2 Image, 3 Bookmark, 4 FootnoteRef,
  // 6 Math. LineBreak (5) and Checkbox (7) pay only the fixed charge, and reordering the variant
  // would shift these cases.
  switch (in.index()) {
    case 0: own = std::get<Text>(in).text.size(); break;
    case 1: own = std::get<Link>(in).target.value.size(); break;
    case 2: {
      const Image& image = std::get<Image>(in);
      // An asset source has an empty url, so only a URL source adds to the charge.
      own = image.alt.size() + (image.src ? image.src->url.size() : 0);
      break;
    }
    case 3: own = std::get<Bookmark>(in).name.size(); break;
    case 4: own = std::get<FootnoteRef>(in).id.size(); break;
    case 6: own = std::get<Math>(in).latex.size(); break;
    default: break;
  }
  return saturating_add(own, output_item_bytes);
}

// Iterative: the blocks of a part may nest as deep as its XML.
std::uint64_t blocks_output_bytes(const std::vector<Block>& blocks) {
  std::uint64_t total = 0;
  std::vector<const std::vector<Block>*> pending{&blocks};
  std::vector<const std::vector<Inline>*> links;
  // The lambda drains the link queue completely, so links at any depth inside one content vector
  // are charged before the next block.
  auto inlines = [&](const std::vector<Inline>& content) {
    links.push_back(&content);
    while (!links.empty()) {
      const std::vector<Inline>* run = links.back();
      links.pop_back();
      total = saturating_add(total, inlines_output_bytes(*run, links));
    }
  };
  while (!pending.empty()) {
    const std::vector<Block>& list = *pending.back();
    pending.pop_back();
    for (const Block& block : list) {
      // Every block pays the fixed charge, even one without text such as a ThematicBreak.
      total = saturating_add(total, output_item_bytes);
      if (const auto* h = std::get_if<Heading>(&block)) {
        if (h->anchor) total = saturating_add(total, h->anchor->size());
        inlines(h->content);
      } else if (const auto* p = std::get_if<Paragraph>(&block)) {
        inlines(p->content);
      } else if (const auto* l = std::get_if<List>(&block)) {
        for (const ListItem& item : l->items) {
          // Each list item pays a fixed charge plus the length of its label; its blocks are queued
          // for later.
          total = saturating_add(total, saturating_add(output_item_bytes, item.label ? item.label->size() : 0));
          pending.push_back(&item.blocks);
        }
      } else if (const auto* t = std::get_if<Table>(&block)) {
        for (const TableRow& row : t->rows) {
          for (const TableCell& cell : row) {
            total = saturating_add(total, output_item_bytes);
            // A covered slot pays the fixed charge but has no content to walk.
            if (!cell.covered) pending.push_back(&cell.content);
          }
        }
      } else if (const auto* q = std::get_if<Quote>(&block)) {
        pending.push_back(&q->blocks);
      } else if (const auto* c = std::get_if<Code>(&block)) {
        total = saturating_add(total, c->text.size());
      } else if (const auto* m = std::get_if<DisplayMath>(&block)) {
        total = saturating_add(total, m->latex.size());
      }
    }
  }
  // Popping from the back visits blocks out of document order; the total is unaffected, since
  // saturating sums of unsigned values do not depend on order.
  return total;
}

}  // namespace converter
