#pragma once
// Placeholders of slide layouts and masters, the master's text styles, and
// the inheritance of a paragraph level's style down to the slide.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "containers/package/package.h"
#include "convert_error.h"
#include "formats/pptx/level_style.h"

namespace converter {

struct PptxPlaceholder {
  std::string type;  // "body" when the p:ph has none
  std::optional<std::string> idx;
  PptxListStyle levels{};
};

struct PptxPlaceholderKey {
  std::string type;
  std::optional<std::string> idx;
};

bool pptx_title_like(std::string_view type);

// A layout's or master's placeholders with the first hit of each question
// found once, so that every paragraph's lookup is a map search.
class PptxPlaceholders {
 public:
  PptxPlaceholders() = default;
  explicit PptxPlaceholders(std::vector<PptxPlaceholder> list);

  const std::vector<PptxPlaceholder>& list() const { return list_; }
  // First hit wins: the idx, then the type (title-like types match each
  // other), then for other types the first placeholder that is not
  // title-like.
  const PptxPlaceholder* find(const PptxPlaceholderKey& key) const;

 private:
  std::vector<PptxPlaceholder> list_;
  std::map<std::string, std::size_t, std::less<>> by_idx_;
  std::map<std::string, std::size_t, std::less<>> by_type_;
  std::optional<std::size_t> first_title_;
  std::optional<std::size_t> first_other_;
};

struct PptxLayout {
  PptxPlaceholders placeholders;
  std::optional<std::string> master_path;
};

struct PptxMaster {
  PptxPlaceholders placeholders;
  PptxListStyle title_style{};
  PptxListStyle body_style{};
  PptxListStyle other_style{};
};

// Every p:sp with a p:ph among the nodes and below, in document order.
std::vector<PptxPlaceholder> pptx_collect_placeholders(const std::vector<XmlNode>& nodes);

// Only ResourceLimit errors; a missing or broken part is empty.
Result<PptxLayout> pptx_master_placeholders(Package& package, const std::string& layout_path);
Result<PptxMaster> pptx_master_text_styles(Package& package, const std::string& master_path);

// The effective style of a paragraph level: defaults, the master's text
// style, the master's and the layout's placeholder, the body's own levels.
PptxLevelStyle pptx_resolve_level_style(const PptxListStyle& default_levels, const PptxLayout* layout,
                                        const PptxMaster* master, const PptxPlaceholderKey* key,
                                        const PptxListStyle& body_levels, std::uint64_t level);

}  // namespace converter
