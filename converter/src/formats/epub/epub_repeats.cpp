/*
 * Lets one walk of a chapter serve several names. RecordingResolver hands the walk each call's
 * number as a decimal placeholder and keeps the call and the real answer at that same index.
 * replay_calls asks another resolver the same questions in the same order. answer_shape flags
 * which answers exist, and Filler writes one set of answers over the placeholders. Because calls
 * and answers stay index-aligned, placeholder "n" means answers[n].
 */
#include "formats/epub/epub_repeats.h"

#include <utility>

namespace converter {
namespace {

// Reads a placeholder back as an index of 1 to 19 ASCII digits that is below count. With 3
// answers, "2" gives 2, while "3", "", "-1" and "2a" give none.
std::optional<std::size_t> placeholder_index(std::string_view text, std::size_t count) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  if (n >= count) return std::nullopt;
  return n;
}

// Fills the placeholders of one block tree. Blocks nest only as deep as the
// parser allows elements to.
class Filler {
 public:
  explicit Filler(const std::vector<ReferenceAnswer>& answers) : answers_(answers) {}

  bool blocks(std::vector<Block>& list) {
    for (Block& b : list)
      if (!block(b)) return false;
    return true;
  }

 private:
  template <class T>
  const T* answer(std::string_view placeholder) const {
    const auto i = placeholder_index(placeholder, answers_.size());
    return i ? std::get_if<T>(&answers_[*i]) : nullptr;
  }

  // Bookmark names and heading anchors must be anchor placeholders; any other name fails the fill.
  bool anchor(std::string& name) const {
    const auto* a = answer<std::string>(name);
    if (!a) return false;
    name = *a;
    return true;
  }

  bool inlines(std::vector<Inline>& list) {
    for (Inline& in : list) {
      if (auto* mark = std::get_if<Bookmark>(&in)) {
        if (!anchor(mark->name)) return false;
      } else if (auto* link = std::get_if<Link>(&in)) {
        // Empty targets came back from the recorder unchanged and carry no index, so only
        // non-empty ones are looked up. The answer must be an engaged link answer, and it replaces
        // the whole target, kind included.
        if (!link->target.value.empty()) {
          const auto* a = answer<std::optional<LinkTarget>>(link->target.value);
          if (!a || !*a) return false;
          link->target = **a;
        }
        if (!inlines(link->content)) return false;
      } else if (auto* image = std::get_if<Image>(&in)) {
        if (image->src) {
          const auto* a = answer<std::optional<ImageSource>>(image->src->url);
          // Placeholder pictures are handed out only as URLs, so an image source of another kind,
          // or an absent answer, means these blocks do not fit this set of answers.
          if (!a || !*a || image->src->kind != ImageSource::Kind::Url) return false;
          image->src = **a;
        }
      }
    }
    return true;
  }

  // References are sought only in paragraphs, headings, lists, tables and quotes; other blocks
  // pass untouched.
  bool block(Block& b) {
    if (auto* p = std::get_if<Paragraph>(&b)) return inlines(p->content);
    if (auto* h = std::get_if<Heading>(&b)) return (!h->anchor || anchor(*h->anchor)) && inlines(h->content);
    if (auto* l = std::get_if<List>(&b)) {
      for (ListItem& item : l->items)
        if (!blocks(item.blocks)) return false;
      return true;
    }
    if (auto* t = std::get_if<Table>(&b)) {
      for (TableRow& row : t->rows)
        for (TableCell& cell : row)
          if (!blocks(cell.content)) return false;
      return true;
    }
    if (auto* q = std::get_if<Quote>(&b)) return blocks(q->blocks);
    return true;
  }

  const std::vector<ReferenceAnswer>& answers_;
};

}  // namespace

// The placeholder is the index this call is about to take: with two calls recorded, a resolved
// link returns value "2" with its real kind. An unresolved link returns none, as the real resolver
// did, so the shape of the blocks follows the real answer.
std::optional<LinkTarget> RecordingResolver::resolve_link(std::string_view href) {
  std::optional<LinkTarget> target = real_.resolve_link(href);
  std::optional<LinkTarget> placeholder;
  if (target) {
    // An empty target makes a link with blank text blank: it stays as it is.
    placeholder = target->value.empty() ? *target : LinkTarget{target->kind, std::to_string(calls.size())};
  }
  calls.push_back({ReferenceCall::Kind::Link, std::string(href)});
  answers.emplace_back(std::move(target));
  return placeholder;
}

Result<std::optional<ImageSource>> RecordingResolver::resolve_image(std::string_view src) {
  // An error from the real resolver returns before anything is recorded, so calls and answers stay
  // aligned.
  TRY_ASSIGN(std::optional<ImageSource> source, real_.resolve_image(src));
  std::optional<ImageSource> placeholder;
  if (source) placeholder = ImageSource::from_url(std::to_string(calls.size()));
  calls.push_back({ReferenceCall::Kind::Image, std::string(src)});
  answers.emplace_back(std::move(source));
  return placeholder;
}

std::string RecordingResolver::anchor_name(std::string_view id) {
  std::string placeholder = std::to_string(calls.size());
  calls.push_back({ReferenceCall::Kind::Anchor, std::string(id)});
  answers.emplace_back(real_.anchor_name(id));
  return placeholder;
}

Result<std::vector<ReferenceAnswer>> replay_calls(const std::vector<ReferenceCall>& calls, HtmlResolver& resolver) {
  std::vector<ReferenceAnswer> answers;
  answers.reserve(calls.size());
  for (const ReferenceCall& call : calls) {
    switch (call.kind) {
      case ReferenceCall::Kind::Link:
        answers.emplace_back(resolver.resolve_link(call.argument));
        break;
      case ReferenceCall::Kind::Image: {
        TRY_ASSIGN(std::optional<ImageSource> source, resolver.resolve_image(call.argument));
        answers.emplace_back(std::move(source));
        break;
      }
      case ReferenceCall::Kind::Anchor:
        answers.emplace_back(resolver.anchor_name(call.argument));
        break;
    }
  }
  return answers;
}

std::optional<std::vector<bool>> answer_shape(const std::vector<ReferenceAnswer>& answers) {
  std::vector<bool> shape;
  shape.reserve(answers.size());
  for (const ReferenceAnswer& a : answers) {
    if (const auto* link = std::get_if<std::optional<LinkTarget>>(&a)) {
      // A resolved link with an empty value reached the walk unchanged with no placeholder, so
      // another set of answers could not be put in; this rules the whole set out.
      if (*link && (*link)->value.empty()) return std::nullopt;
      shape.push_back(link->has_value());
    } else if (const auto* image = std::get_if<std::optional<ImageSource>>(&a)) {
      shape.push_back(image->has_value());
    } else {
      shape.push_back(true);
    }
  }
  return shape;
}

bool fill_placeholders(std::vector<Block>& blocks, const std::vector<ReferenceAnswer>& answers) {
  return Filler(answers).blocks(blocks);
}

}  // namespace converter
