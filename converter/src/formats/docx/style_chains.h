#pragma once
// What the basedOn chain of each style settles, worked out once per style
// and kept for the whole document: paragraphs and runs on long chains must
// not walk them again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "convert_error.h"
#include "formats/docx/numbering.h"
#include "formats/docx/run_flags.h"
#include "formats/docx/styles.h"
#include "builders/block_style.h"
#include "containers/xml/xml_node.h"

namespace converter {

// A heading opinion: no answer, a level, or explicitly not a heading.
struct DocxHeadingAnswer {
  bool answered = false;
  bool heading = false;
  std::uint8_t level = 0;
};

// The w:outlineLvl of a w:pPr as a heading opinion.
DocxHeadingAnswer docx_outline_answer(const XmlNode* ppr);

// The nearest answer on a style's chain to each question, and how often
// the chain switches each toggle on.
struct DocxResolvedStyle {
  DocxHeadingAnswer heading;
  BlockStyle block_style = BlockStyle::None;
  std::optional<std::uint64_t> num_id;
  DocxChainFlags toggles;
};

class DocxStyleChains {
 public:
  explicit DocxStyleChains(const DocxStyleMap& styles) : styles_(styles) {}
  DocxStyleChains(const DocxStyleChains&) = delete;
  DocxStyleChains& operator=(const DocxStyleChains&) = delete;

  // An unknown id answers nothing. A chain that returns to a style fails
  // naming the first style it meets twice.
  Result<const DocxResolvedStyle*> resolve(std::string_view id);

  // The level whose w:pStyle is the nearest style on the chain of id (the
  // lowest such level), if any. The chain of id must have resolved.
  std::optional<std::uint64_t> linked_level(std::string_view id, const ConcreteNumbering& def);

 private:
  struct Slot {
    enum class State : std::uint8_t { Open, Done, Cycle };
    State state = State::Open;
    std::size_t path_index = 0;  // Open: place on the walk being settled
    std::string_view repeated;   // Cycle
    DocxResolvedStyle resolved;  // Done
    Slot* parent = nullptr;      // Done: the basedOn style, if any
    std::size_t depth = 0;
    // Done, once the forest is numbered: the pre-order number and the
    // size of the subtree, so that ancestry is two comparisons.
    std::size_t enter = 0;
    std::size_t subtree = 0;
    std::size_t next_child = 0;
  };

  Slot& settle(std::string_view key, const DocxStyleEntry& entry);
  void number_forest();

  const DocxStyleMap& styles_;
  // Keyed by the map's own keys: they outlive every part read.
  std::unordered_map<std::string_view, Slot> slots_;
  bool forest_numbered_ = false;
  const DocxResolvedStyle none_{};
};

}  // namespace converter
