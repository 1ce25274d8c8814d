#pragma once
// Helpers for the XHTML reader's tests: a resolver that logs its calls, a
// walk over a body written inline, and a compact text form of blocks.

#include <string>
#include <string_view>
#include <vector>

#include "convert_error.h"
#include "model/document.h"
#include "html/html_resolver.h"

namespace html_test {

// Links: "nolink" gives none, "#x" Internal "c#x", text with ':' a Url,
// anything else Relative. Images: "" and "missing.png" give none,
// "huge.png" fails with a ResourceLimit, anything else a Url. Anchors:
// "c#" and the id, "c" for an empty one. Every call is logged.
class LoggingResolver final : public converter::HtmlResolver {
 public:
  std::optional<converter::LinkTarget> resolve_link(std::string_view href) override;
  converter::Result<std::optional<converter::ImageSource>> resolve_image(std::string_view src) override;
  std::string anchor_name(std::string_view id) override;

  std::vector<std::string> log;
};

// The blocks of "<body>" + body + "</body>" walked with the style sheet,
// or the error's diagnostic text prefixed with "error: ".
std::string walk(std::string_view body, std::string_view css = "", LoggingResolver* resolver = nullptr);
converter::Result<std::vector<converter::Block>> walk_blocks(std::string_view body, std::string_view css = "",
                                                             LoggingResolver* resolver = nullptr);

// P(...), H2#anchor(...), L1@3[item; item] (style - 1 a A i I, <label>),
// T1[cell|cell / ^|cell] with {cols x rows} spans, Q[...], C(...), HR,
// DM(...). Inlines: "text" with flag letters b i s c before it, L(R:x|...),
// IMG(alt|U:src), @bookmark, BR, $latex$.
std::string describe(const std::vector<converter::Block>& blocks);
std::string describe(const std::vector<converter::Inline>& inlines);

}  // namespace html_test
