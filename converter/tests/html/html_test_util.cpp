/*
 * Implements the XHTML test helpers. LoggingResolver answers by fixed rules and appends
 * "kind:argument" to log on every call, so tests can check both results and call order.
 * walk_blocks parses the body inside a <body> wrapper, indexes the style sheet, runs
 * html_to_blocks with a context pointing at both and then calls html_finish_context. walk and
 * describe turn the blocks into the compact notation the tests compare.
 */
#include "html_test_util.h"

#include "support/block_notation.h"
#include "conversion_limits.h"
#include "html/css.h"
#include "html/html_to_blocks.h"
#include "containers/xml/xml_parser.h"

namespace html_test {

using namespace converter;

// The checks run in this order, so "#a:b" becomes Internal "c#a:b" rather than a Url.
std::optional<LinkTarget> LoggingResolver::resolve_link(std::string_view href) {
  log.push_back("link:" + std::string(href));
  if (href == "nolink") return std::nullopt;
  // The "c" prefix mirrors anchor_name, so a link to "#x" names the same target as an element with
  // id "x".
  if (!href.empty() && href.front() == '#') return LinkTarget::internal("c" + std::string(href));
  if (href.find(':') != std::string_view::npos) return LinkTarget::url(std::string(href));
  return LinkTarget::relative(std::string(href));
}

Result<std::optional<ImageSource>> LoggingResolver::resolve_image(std::string_view src) {
  log.push_back("image:" + std::string(src));
  // An empty optional means no picture, not a failure; only "huge.png" returns an error.
  if (src.empty() || src == "missing.png") return std::optional<ImageSource>();
  if (src == "huge.png")
    return unexpected(ConvertError::resource_limit(limits::name::max_asset_total_bytes, "too big"));
  return std::optional<ImageSource>(ImageSource::from_url(std::string(src)));
}

std::string LoggingResolver::anchor_name(std::string_view id) {
  log.push_back("anchor:" + std::string(id));
  return id.empty() ? std::string("c") : "c#" + std::string(id);
}

Result<std::vector<Block>> walk_blocks(std::string_view body, std::string_view css, LoggingResolver* resolver) {
  const std::string xml = "<body>" + std::string(body) + "</body>";
  TRY_ASSIGN(XmlNode root, parse_xml(xml));
  // rules and own are locals that the context holds by pointer; both stay alive until
  // html_finish_context has run.
  const CssIndex rules(css_parse_stylesheet(css));
  LoggingResolver own;
  HtmlContext context;
  context.stylesheet = &rules;
  // A null resolver falls back to own, whose log is then discarded.
  context.resolver = resolver ? resolver : &own;
  TRY(html_to_blocks(context, root.children.front(), all_flags_unset));
  return html_finish_context(std::move(context));
}

std::string walk(std::string_view body, std::string_view css, LoggingResolver* resolver) {
  auto blocks = walk_blocks(body, css, resolver);
  if (!blocks) return "error: " + blocks.error().debug_string();
  return describe(*blocks);
}

namespace {

std::string target_text(const LinkTarget& t) {
  // Any kind other than Url or Relative prints as "I:".
  const char* kind = t.kind == LinkTarget::Kind::Url ? "U:" : t.kind == LinkTarget::Kind::Relative ? "R:" : "I:";
  return kind + t.value;
}

std::string describe_inline(const Inline& in) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Text>) {
          std::string flags;
          if (v.bold) flags += 'b';
          if (v.italic) flags += 'i';
          if (v.strike) flags += 's';
          if (v.code) flags += 'c';
          // Flag letters come in the order b i s c, and the text is quoted without any escaping.
          return flags + "\"" + v.text + "\"";
        } else if constexpr (std::is_same_v<T, Link>) {
          return "L(" + target_text(v.target) + "|" + describe(v.content) + ")";
        } else if constexpr (std::is_same_v<T, Image>) {
          std::string out = "IMG(" + v.alt;
          // A source prints as U: with its url, or as A with its asset number; without a source
          // only the alt text shows.
          if (v.src) out += v.src->kind == ImageSource::Kind::Url ? "|U:" + v.src->url : "|A" + std::to_string(v.src->asset);
          return out + ")";
        } else if constexpr (std::is_same_v<T, Bookmark>) {
          return "@" + v.name;
        } else if constexpr (std::is_same_v<T, LineBreak>) {
          return "BR";
        } else if constexpr (std::is_same_v<T, Math>) {
          return "$" + v.latex + "$";
        } else if constexpr (std::is_same_v<T, FootnoteRef>) {
          return "^" + v.id;
        } else {
          return v.checked ? "[x]" : "[ ]";
        }
      },
      in.variant());
}

}  // namespace

std::string describe(const std::vector<Block>& blocks) {
  // Built once on first use; its inline printer calls back into describe for inline lists.
  static const test_notation::BlockNotation notation{[](const std::vector<Inline>& in) { return describe(in); },
                                                     true, '-', "DM"};
  return test_notation::describe_blocks(blocks, notation);
}

std::string describe(const std::vector<Inline>& inlines) {
  std::string out;
  for (const Inline& in : inlines) {
    if (!out.empty()) out += ' ';
    out += describe_inline(in);
  }
  return out;
}

}  // namespace html_test
