#pragma once
// A chapter stored once and listed under many names is walked once: the walk
// gets placeholders for what its references resolve to, and each name's
// copy of the blocks gets that name's answers put in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "convert_error.h"
#include "model/document.h"
#include "base/expected.h"
#include "html/html_resolver.h"

namespace converter {

// One question a walk put to its resolver.
struct ReferenceCall {
  enum class Kind : std::uint8_t { Link, Image, Anchor };
  Kind kind;
  std::string argument;
  bool operator==(const ReferenceCall&) const = default;
};

// A link target, a picture or an anchor name, by the call's kind.
using ReferenceAnswer = std::variant<std::optional<LinkTarget>, std::optional<ImageSource>, std::string>;

// Puts a walk's questions to the real resolver, in order, and keeps them
// with the answers. The walk gets the call's number in place of each answer;
// only whether there is one (and whether a link target is empty) shapes the
// blocks, and those are kept.
class RecordingResolver final : public HtmlResolver {
 public:
  explicit RecordingResolver(HtmlResolver& real) : real_(real) {}

  std::optional<LinkTarget> resolve_link(std::string_view href) override;
  Result<std::optional<ImageSource>> resolve_image(std::string_view src) override;
  std::string anchor_name(std::string_view id) override;

  std::vector<ReferenceCall> calls;
  std::vector<ReferenceAnswer> answers;

 private:
  HtmlResolver& real_;
};

// The same questions put to another resolver, in order.
Result<std::vector<ReferenceAnswer>> replay_calls(const std::vector<ReferenceCall>& calls, HtmlResolver& resolver);

// Which answers there are, one flag each: blocks walked with one set of
// answers fit every set of the same shape. None when a link target is
// empty, which a placeholder cannot stand for.
std::optional<std::vector<bool>> answer_shape(const std::vector<ReferenceAnswer>& answers);

// Replaces each placeholder with its answer; false when one names no answer
// of its kind. Empty link targets are answers already and stay.
bool fill_placeholders(std::vector<Block>& blocks, const std::vector<ReferenceAnswer>& answers);

}  // namespace converter
