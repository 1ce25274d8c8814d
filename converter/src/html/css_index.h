#pragma once
// Style rules bucketed by what their selector asks of an element: its name,
// one of its classes, or both. Each bucket keeps, per property, only the
// declaration that comes last in cascade order, so an element costs a few
// lookups however many rules a book has.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/css.h"

namespace converter {

// Where a declaration stands in the cascade: weight first, then source
// order. Positions come from the index that holds the rule.
struct CssOrder {
  std::uint32_t weight = 0;
  std::uint64_t position = 0;
  auto operator<=>(const CssOrder&) const = default;
};

// For each property, the value of the declaration that wins so far.
struct CssWinners {
  std::array<CssOrder, 5> order{};
  std::array<std::uint8_t, 5> value{2, 2, 2, 2, 2};

  void add(const CssProps& props, CssOrder at);
  void add(const CssWinners& other);
  CssProps props() const;
};

class CssIndex {
 public:
  CssIndex() = default;
  explicit CssIndex(const std::vector<CssRule>& rules) { add_sheet(rules); }
  // A document's own rules over shared ones, which must outlive it.
  explicit CssIndex(const CssIndex* base) : base_(base) {}

  // Adds a sheet after every rule added so far. Not for an index over a base.
  void add_sheet(const std::vector<CssRule>& rules);
  // Over a base: adds a sheet that follows the first `base_rules` rules of
  // the base and the sheets added here before.
  void add_sheet_after(const std::vector<CssRule>& rules, std::uint64_t base_rules);
  std::uint64_t rule_count() const { return count_; }

  // The element's properties from the rules here and in the base, then its
  // style attribute.
  CssProps cascade(std::string_view name, std::optional<std::string_view> class_value,
                   std::optional<std::string_view> style_value) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class T>
  using Map = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

  // Rules naming one class: with no element, and per element name.
  struct ClassBucket {
    CssWinners any;
    Map<CssWinners> by_element;
  };

  void add_rule(const CssRule& rule, std::uint64_t position);
  void match_name(std::string_view name, CssWinners& into) const;
  void match_class(std::string_view name, std::string_view token, CssWinners& into) const;

  const CssIndex* base_ = nullptr;
  CssWinners universal_;  // rules that ask for neither name nor class
  bool has_universal_ = false;
  Map<CssWinners> by_name_;
  Map<ClassBucket> by_class_;
  std::uint64_t count_ = 0;
};

}  // namespace converter
