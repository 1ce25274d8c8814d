#include "pipeline/page_labels.h"

#include <algorithm>
#include <utility>

namespace morvath {

void add_page_label(PageLabels& labels, std::uint32_t page, std::string_view label) {
  std::vector<std::string>& list = labels[page];
  if (std::find(list.begin(), list.end(), label) == list.end()) list.emplace_back(label);
}

void merge_page_labels(PageLabels& target, PageLabels more) {
  for (auto& [page, list] : more) {
    std::vector<std::string>& into = target[page];
    for (std::string& label : list)
      if (std::find(into.begin(), into.end(), label) == into.end()) into.push_back(std::move(label));
  }
}

}  // namespace morvath
