// The bucketed cascade against the plain one: every rule tried on every
// element, hits sorted by weight then source order.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "html/css.h"
#include "html/css_index.h"

namespace {

using namespace converter;

struct Element {
  std::string name;
  std::vector<std::string> classes;  // the tokens the class attribute holds
  std::optional<std::string> class_value;
  std::optional<std::string> style;
};

void override_props(CssProps& into, const CssProps& from) {
  if (from.bold != 2) into.bold = from.bold;
  if (from.italic != 2) into.italic = from.italic;
  if (from.strike != 2) into.strike = from.strike;
  if (from.code != 2) into.code = from.code;
  if (from.hidden != 2) into.hidden = from.hidden;
}

CssProps plain_cascade(const std::vector<CssRule>& rules, const Element& e) {
  std::vector<std::pair<std::uint32_t, CssProps>> hits;
  for (const CssRule& r : rules) {
    if (r.element && *r.element != e.name) continue;
    if (r.class_name && std::find(e.classes.begin(), e.classes.end(), *r.class_name) == e.classes.end()) continue;
    hits.emplace_back(r.weight, r.props);
  }
  if (e.style) {
    const CssStyle s = css_parse_declarations(*e.style);
    hits.emplace_back(100000u, s.normal);
    hits.emplace_back(1100000u, s.important);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  CssProps out;
  for (const auto& h : hits) override_props(out, h.second);
  return out;
}

std::string text(const CssProps& p) {
  std::string out;
  for (std::uint8_t v : {p.bold, p.italic, p.strike, p.code, p.hidden}) out += char('0' + v);
  return out;
}

// Rules and elements over a few names and classes, so that most elements
// meet many rules, some twice over.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::vector<CssRule> rules(std::size_t n) {
    static const char* const names[] = {"p", "span", "div", "P", "*"};
    static const char* const classes[] = {"a", "b", "c", "A", ""};
    static const std::uint32_t weights[] = {1, 10, 11, 1000001, 1000010, 1000011};
    std::vector<CssRule> out;
    for (std::size_t i = 0; i < n; ++i) {
      CssRule r;
      const unsigned form = pick(4);  // element, class, both, neither
      if (form == 0 || form == 2) r.element = names[pick(5)];
      if (form == 1 || form == 2) r.class_name = classes[pick(5)];
      r.weight = weights[pick(6)];
      for (std::uint8_t* v : {&r.props.bold, &r.props.italic, &r.props.strike, &r.props.hidden})
        *v = static_cast<std::uint8_t>(pick(3));
      out.push_back(std::move(r));
    }
    return out;
  }

  Element element() {
    static const char* const names[] = {"p", "span", "div", "em"};
    static const char* const tokens[] = {"a", "b", "c", "d", "A", "*"};
    static const char* const spaces[] = {" ", "\t", "\n ", "\xE3\x80\x80", "\xC2\xA0"};
    static const char* const styles[] = {"font-weight: normal", "display: none !important", "font-style: italic"};
    Element e;
    e.name = names[pick(4)];
    if (pick(4) != 0) {
      // Up to forty tokens: past the sixteen the old cascade kept per element.
      const unsigned count = pick(3) == 0 ? 17 + pick(24) : pick(5);
      std::string value = pick(2) ? " " : "";
      for (unsigned i = 0; i < count; ++i) {
        if (i > 0) value += spaces[pick(5)];
        e.classes.push_back(tokens[pick(6)]);
        value += e.classes.back();
      }
      e.class_value = value;
    }
    if (pick(3) == 0) e.style = styles[pick(3)];
    return e;
  }

  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

TEST(CssIndex, AgreesWithThePlainCascade) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    Generator gen(seed);
    const std::vector<CssRule> rules = gen.rules(1 + gen.pick(80));
    const CssIndex index(rules);
    for (int i = 0; i < 40; ++i) {
      const Element e = gen.element();
      ASSERT_EQ(text(index.cascade(e.name, e.class_value, e.style)), text(plain_cascade(rules, e)))
          << "seed " << seed << " element " << e.name << " class=" << e.class_value.value_or("-");
    }
  }
}

// A document's own sheets stand among the shared ones in document order:
// the index over a base agrees with all sheets concatenated in that order.
TEST(CssIndex, OwnSheetsAmongSharedOnes) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    Generator gen(seed);
    const std::size_t shared_count = gen.pick(4), own_count = 1 + gen.pick(3);
    std::vector<std::vector<CssRule>> shared, own;
    for (std::size_t i = 0; i < shared_count; ++i) shared.push_back(gen.rules(gen.pick(20)));
    for (std::size_t i = 0; i < own_count; ++i) own.push_back(gen.rules(gen.pick(20)));
    // Where each own sheet goes: after how many shared ones, in order.
    std::vector<std::size_t> gaps;
    for (std::size_t i = 0; i < own_count; ++i) gaps.push_back(gen.pick(static_cast<unsigned>(shared_count) + 1));
    std::sort(gaps.begin(), gaps.end());

    CssIndex base;
    for (const auto& sheet : shared) base.add_sheet(sheet);
    CssIndex over(&base);
    std::vector<CssRule> all;
    std::uint64_t before = 0;
    std::size_t next_own = 0;
    for (std::size_t s = 0; s <= shared_count; ++s) {
      for (; next_own < own_count && gaps[next_own] == s; ++next_own) {
        over.add_sheet_after(own[next_own], before);
        all.insert(all.end(), own[next_own].begin(), own[next_own].end());
      }
      if (s == shared_count) break;
      all.insert(all.end(), shared[s].begin(), shared[s].end());
      before += shared[s].size();
    }
    for (int i = 0; i < 40; ++i) {
      const Element e = gen.element();
      ASSERT_EQ(text(over.cascade(e.name, e.class_value, e.style)), text(plain_cascade(all, e)))
          << "seed " << seed << " element " << e.name << " class=" << e.class_value.value_or("-");
      // The base alone still answers for the shared sheets only.
      std::vector<CssRule> shared_rules;
      for (const auto& sheet : shared) shared_rules.insert(shared_rules.end(), sheet.begin(), sheet.end());
      ASSERT_EQ(text(base.cascade(e.name, e.class_value, e.style)), text(plain_cascade(shared_rules, e)));
    }
  }
}

TEST(CssIndex, Buckets) {
  std::vector<CssRule> rules = css_parse_stylesheet(
      "p { font-weight: bold } .x { font-style: italic } p.x { font-weight: normal } span.x { display: none }"
      " .x.y { text-decoration: line-through }");
  // A rule asking for neither name nor class meets every element.
  CssRule any;
  any.weight = 0;
  any.props.strike = 0;
  rules.insert(rules.begin(), any);
  const CssIndex index(rules);
  struct Case {
    const char* name;
    std::optional<std::string_view> class_value;
    const char* expected;
  } cases[] = {
      {"p", std::nullopt, "12022"},
      {"p", "x", "01022"},
      {"p", "x x x", "01022"},
      {"b", "y x", "21022"},
      {"span", "x", "21021"},
      {"span", "x.y", "22122"},
      {"span", "X", "22022"},
      {"P", "x", "21022"},
      {"p", "", "12022"},
      {"p", " \t ", "12022"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(index.cascade(c.name, c.class_value, std::nullopt)), c.expected)
        << c.name << " class=" << c.class_value.value_or("-");
}

// However many rules share a bucket, an element meets their winner: the
// answer for one bucket of a hundred thousand rules is that of its last.
TEST(CssIndex, ManyRulesOfOneBucket) {
  std::string css;
  for (int i = 0; i < 100000; ++i) css += i % 2 ? "p.k { font-weight: bold } " : "p.k { font-weight: normal } ";
  css += ".k { font-style: italic } p { font-style: normal; font-weight: normal !important }";
  std::vector<std::string> tokens(5000, "k");
  std::string many;
  for (const auto& t : tokens) many += t + " ";
  const CssIndex index(css_parse_stylesheet(css));
  EXPECT_EQ(text(index.cascade("p", many, std::nullopt)), "01222");
  EXPECT_EQ(text(index.cascade("p", std::nullopt, "font-weight: bold !important")), "10222");
  EXPECT_EQ(text(index.cascade("div", many, std::nullopt)), "21222");
}

}  // namespace
