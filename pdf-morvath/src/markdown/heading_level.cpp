#include "markdown/heading_level.h"

#include <cmath>

#include "base/text/char_class.h"
#include "markdown/line_render.h"
#include "markdown/text_scan.h"

namespace morvath::markdown {
namespace {

using structure::StructRoleKind;

bool is_grouping_role(StructRoleKind kind) {
  switch (kind) {
    case StructRoleKind::Document: case StructRoleKind::Part: case StructRoleKind::Art: case StructRoleKind::Sect:
    case StructRoleKind::Div: case StructRoleKind::NonStruct: case StructRoleKind::Private: case StructRoleKind::Span:
      return true;
    default:
      return false;
  }
}

const std::map<std::int64_t, structure::StructRole>* page_roles(std::uint32_t page, const StructIndex* index) {
  if (!index || index->empty()) return nullptr;
  const auto found = index->find(page);
  return found == index->end() ? nullptr : &found->second;
}

}  // namespace

std::optional<std::size_t> struct_heading_level(StructRoleKind kind) {
  switch (kind) {
    case StructRoleKind::H: case StructRoleKind::H1: return 1;
    case StructRoleKind::H2: return 2;
    case StructRoleKind::H3: return 3;
    case StructRoleKind::H4: return 4;
    case StructRoleKind::H5: return 5;
    case StructRoleKind::H6: return 6;
    default: return std::nullopt;
  }
}

void HeadingLevelFacts::add(std::uint32_t page, std::span<const TextItem> items, const StructIndex* struct_index) {
  if (!first_size_ && !items.empty()) first_size_ = items.front().font_size;
  for (const TextItem& item : items) {
    const std::size_t n = kolvex::count_code_points(kolvex::trim_white_space(item.text));
    all_chars_ += n;
    if (item.is_bold) bold_chars_ += n;
  }
  // The first marked item with a heading role decides.
  if (struct_level_) return;
  const auto* roles = page_roles(page, struct_index);
  if (!roles) return;
  for (const TextItem& item : items) {
    if (!item.mcid) continue;
    const auto role = roles->find(*item.mcid);
    if (role == roles->end()) continue;
    if ((struct_level_ = struct_heading_level(role->second.kind))) return;
  }
}

std::optional<std::size_t> HeadingLevelFacts::level(float body_size, std::span<const float> heading_sizes) const {
  if (struct_level_) return struct_level_;
  // A line without items reads as body text that is not bold.
  if (!first_size_) return size_heading_level(body_size, false, body_size, heading_sizes);
  return size_heading_level(*first_size_, mostly_bold(), body_size, heading_sizes);
}

bool line_mostly_bold(const TextLine& line) {
  HeadingLevelFacts facts;
  facts.add(line.page, line.items, nullptr);
  return facts.mostly_bold();
}

std::optional<std::size_t> size_heading_level(float size, bool mostly_bold, float body_size,
                                              std::span<const float> heading_sizes) {
  const float r = size / body_size;
  auto known = [&]() -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < heading_sizes.size(); ++k)
      if (std::fabs(size - heading_sizes[k]) < 0.5f) return k + 1;
    return std::nullopt;
  };
  if (!heading_sizes.empty() && r >= 1.05f && r < 1.2f && mostly_bold) return known();
  if (!(r >= 1.2f)) return std::nullopt;
  if (!heading_sizes.empty()) {
    if (const auto level = known()) return level;
    if (r >= 1.5f) return std::min<std::size_t>(heading_sizes.size(), 3) + 1;
    return std::nullopt;
  }
  if (r >= 2.0f) return 1;
  if (r >= 1.5f) return 2;
  if (r >= 1.25f) return 3;
  return 4;
}

std::optional<std::size_t> heading_level(const TextLine& line, float body_size, std::span<const float> heading_sizes,
                                         const StructIndex* struct_index) {
  HeadingLevelFacts facts;
  facts.add(line.page, line.items, struct_index);
  return facts.level(body_size, heading_sizes);
}

std::optional<structure::StructRole> line_struct_role(const TextLine& line, const StructIndex* struct_index) {
  const auto* roles = page_roles(line.page, struct_index);
  if (!roles) return std::nullopt;
  for (const TextItem& item : line.items) {
    if (!item.mcid) continue;
    const auto role = roles->find(*item.mcid);
    if (role == roles->end() || is_grouping_role(role->second.kind)) continue;
    return role->second;
  }
  return std::nullopt;
}

std::optional<float> next_bold_heading_size(std::span<const TextLine> lines, std::size_t& position, float body_size) {
  while (position < lines.size()) {
    const TextLine& line = lines[position++];
    if (line.items.empty()) continue;
    const TextItem& first = line.items.front();
    if (!first.is_bold || !(first.font_size / body_size >= 1.05f)) continue;
    if (!has_letter(render_line_inline(line, false, false, false))) continue;
    return first.font_size;
  }
  return std::nullopt;
}

bool is_non_heading_role(structure::StructRoleKind kind) {
  switch (kind) {
    case structure::StructRoleKind::BlockQuote: case structure::StructRoleKind::Caption: case structure::StructRoleKind::TOC:
    case structure::StructRoleKind::TOCI: case structure::StructRoleKind::Index: case structure::StructRoleKind::L: case structure::StructRoleKind::LI:
    case structure::StructRoleKind::Lbl: case structure::StructRoleKind::LBody: case structure::StructRoleKind::Table: case structure::StructRoleKind::TR:
    case structure::StructRoleKind::TH: case structure::StructRoleKind::TD: case structure::StructRoleKind::THead: case structure::StructRoleKind::TBody:
    case structure::StructRoleKind::TFoot: case structure::StructRoleKind::Quote: case structure::StructRoleKind::Note:
    case structure::StructRoleKind::Reference: case structure::StructRoleKind::BibEntry: case structure::StructRoleKind::Code:
    case structure::StructRoleKind::Formula: case structure::StructRoleKind::Form:
      return true;
    default:
      return false;
  }
}

}  // namespace morvath::markdown
