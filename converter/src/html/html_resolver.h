#pragma once
// How the XHTML reader turns references and element ids into model values.

#include <optional>
#include <string>
#include <string_view>

#include "convert_error.h"
#include "model/document.h"
#include "base/expected.h"

namespace converter {

class HtmlResolver {
 public:
  virtual ~HtmlResolver() = default;
  // None leaves the link text as plain inlines.
  virtual std::optional<LinkTarget> resolve_link(std::string_view href) = 0;
  // None means no picture; only resource limits are errors.
  virtual Result<std::optional<ImageSource>> resolve_image(std::string_view src) = 0;
  virtual std::string anchor_name(std::string_view id) = 0;
};

}  // namespace converter
