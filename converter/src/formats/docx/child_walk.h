#pragma once
// Walks a list of children in document order together with the lists of the
// wrappers entered on the way (content controls, chosen alternatives), with
// an explicit stack: wrappers nest as deep as the input makes them.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "containers/xml/xml_node.h"

namespace converter {

class DocxChildWalk {
 public:
  explicit DocxChildWalk(std::span<const XmlNode> children) : children_(children) {}

  // The next node, or nullptr when every list is done.
  const XmlNode* next() {
    while (!entered_.empty()) {
      auto& [list, pos] = entered_.back();
      if (pos < list->size()) return &(*list)[pos++];
      entered_.pop_back();
    }
    return own_next_ < children_.size() ? &children_[own_next_++] : nullptr;
  }

  // Walks the list before the rest of the one being walked.
  void enter(const std::vector<XmlNode>& list) { entered_.emplace_back(&list, 0); }

 private:
  std::span<const XmlNode> children_;
  std::size_t own_next_ = 0;
  // Entered lists only; allocated when the first is entered.
  std::vector<std::pair<const std::vector<XmlNode>*, std::size_t>> entered_;
};

}  // namespace converter
