#include "html/css_index.h"

#include <algorithm>
#include <limits>

#include "base/text/white_space.h"
#include "model/inlines.h"

namespace converter {
namespace {


// Weights of a style attribute's declarations; its position is past every rule.
constexpr CssOrder style_normal{100000u, std::numeric_limits<std::uint64_t>::max()};
constexpr CssOrder style_important{1100000u, std::numeric_limits<std::uint64_t>::max()};

// Counts stay far below this (sheets are bounded by the package's
// decompression budget); were it reached, the last rules would tie.
constexpr std::uint64_t max_count = 0xFFFFFFFFu;

std::array<std::uint8_t, 5> values_of(const CssProps& p) { return {p.bold, p.italic, p.strike, p.code, p.hidden}; }

// Calls f with each white-space separated token of a class attribute.
template <class F>
void for_each_class_token(std::string_view class_value, F&& f) {
  std::size_t pos = 0;
  std::size_t token_start = 0;
  while (true) {
    const std::size_t before = pos;
    const bool at_end = pos >= class_value.size();
    const bool space = !at_end && kolvex::is_white_space(next_utf8_char(class_value, pos));
    if (at_end || space) {
      if (before > token_start) f(class_value.substr(token_start, before - token_start));
      if (at_end) return;
      token_start = pos;
    }
  }
}

}  // namespace

void CssWinners::add(const CssProps& props, CssOrder at) {
  const std::array<std::uint8_t, 5> values = values_of(props);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Between equal orders the later declaration wins.
    if (values[i] == flag_unset || (value[i] != flag_unset && at < order[i])) continue;
    value[i] = values[i];
    order[i] = at;
  }
}

void CssWinners::add(const CssWinners& other) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (other.value[i] == flag_unset || (value[i] != flag_unset && other.order[i] < order[i])) continue;
    value[i] = other.value[i];
    order[i] = other.order[i];
  }
}

CssProps CssWinners::props() const { return CssProps{value[0], value[1], value[2], value[3], value[4]}; }

void CssIndex::add_rule(const CssRule& rule, std::uint64_t position) {
  const CssOrder at{rule.weight, position};
  if (rule.class_name) {
    ClassBucket& bucket = by_class_[*rule.class_name];
    if (rule.element) {
      bucket.by_element[*rule.element].add(rule.props, at);
    } else {
      bucket.any.add(rule.props, at);
    }
  } else if (rule.element) {
    by_name_[*rule.element].add(rule.props, at);
  } else {
    universal_.add(rule.props, at);
    has_universal_ = true;
  }
}

void CssIndex::add_sheet(const std::vector<CssRule>& rules) {
  for (const CssRule& rule : rules) {
    if (count_ < max_count) ++count_;
    add_rule(rule, count_ << 32);
  }
}

void CssIndex::add_sheet_after(const std::vector<CssRule>& rules, std::uint64_t base_rules) {
  // Past the base's rule before the gap, ahead of the one after it.
  const std::uint64_t gap = std::min(base_rules, max_count) << 32;
  for (const CssRule& rule : rules) {
    if (count_ < max_count) ++count_;
    add_rule(rule, gap | count_);
  }
}

void CssIndex::match_name(std::string_view name, CssWinners& into) const {
  if (has_universal_) into.add(universal_);
  if (auto it = by_name_.find(name); it != by_name_.end()) into.add(it->second);
}

void CssIndex::match_class(std::string_view name, std::string_view token, CssWinners& into) const {
  const auto it = by_class_.find(token);
  if (it == by_class_.end()) return;
  into.add(it->second.any);
  if (it->second.by_element.empty()) return;
  if (auto e = it->second.by_element.find(name); e != it->second.by_element.end()) into.add(e->second);
}

CssProps CssIndex::cascade(std::string_view name, std::optional<std::string_view> class_value,
                           std::optional<std::string_view> style_value) const {
  CssWinners winners;
  bool any_class_rules = false;
  for (const CssIndex* index = this; index; index = index->base_) {
    index->match_name(name, winners);
    any_class_rules = any_class_rules || !index->by_class_.empty();
  }
  // One lookup per token and index, however long the list: a token listed
  // twice finds the same winners twice, which changes nothing.
  if (class_value && any_class_rules) {
    for_each_class_token(*class_value, [&](std::string_view token) {
      for (const CssIndex* index = this; index; index = index->base_)
        if (!index->by_class_.empty()) index->match_class(name, token, winners);
    });
  }
  if (style_value) {
    const CssStyle style = css_parse_declarations(*style_value);
    winners.add(style.normal, style_normal);
    winners.add(style.important, style_important);
  }
  return winners.props();
}

}  // namespace converter
