// The XHTML reader with its CSS subset: the first line of the input is a
// style sheet, the rest an XHTML document whose "body" (or, without one,
// whole tree) is walked into blocks, which are then flattened to plain text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "html/block_plain_text.h"
#include "html/html_to_blocks.h"
#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

namespace {

class PlainResolver final : public converter::HtmlResolver {
 public:
  std::optional<converter::LinkTarget> resolve_link(std::string_view href) override {
    if (href.empty()) return std::nullopt;
    return converter::LinkTarget::relative(std::string(href));
  }
  converter::Result<std::optional<converter::ImageSource>> resolve_image(std::string_view src) override {
    if (src.empty()) return std::optional<converter::ImageSource>();
    return std::optional<converter::ImageSource>(converter::ImageSource::from_url(std::string(src)));
  }
  std::string anchor_name(std::string_view id) override { return "c#" + std::string(id); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\n');
  const std::string_view css = cut == std::string_view::npos ? std::string_view() : text.substr(0, cut);
  const std::string_view xml = cut == std::string_view::npos ? text : text.substr(cut + 1);
  auto root = converter::parse_xml(xml);
  if (!root) return 0;
  const converter::CssIndex rules(converter::css_parse_stylesheet(css));
  const converter::XmlNode* body = &*root;
  for (const converter::XmlNode& n : converter::xml_descendants(root->children))
    if (n.is_element() && n.name == "body") {
      body = &n;
      break;
    }
  PlainResolver resolver;
  converter::HtmlContext context;
  context.stylesheet = &rules;
  context.resolver = &resolver;
  if (!converter::html_to_blocks(context, *body, converter::all_flags_unset)) return 0;
  for (const converter::Block& block : converter::html_finish_context(std::move(context)))
    (void)converter::blocks_plain_text(block);
  return 0;
}
