#include "commonmark_reader.h"

#include <memory>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

namespace commonmark {

namespace {

struct ParserFree {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeFree {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};
using Tree = std::unique_ptr<cmark_node, NodeFree>;

Tree parse(std::string_view markdown) {
  cmark_gfm_core_extensions_ensure_registered();
  std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(CMARK_OPT_FOOTNOTES));
  if (cmark_syntax_extension* table = cmark_find_syntax_extension("table"))
    cmark_parser_attach_syntax_extension(parser.get(), table);
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  return Tree(cmark_parser_finish(parser.get()));
}

void inline_text(cmark_node* node, std::string& out) {
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    switch (cmark_node_get_type(c)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
        out += cmark_node_get_literal(c);
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        out += ' ';
        break;
      default:
        inline_text(c, out);
    }
  }
}

void outline_children(cmark_node* node, std::string& out, const char* separator);

void outline(cmark_node* node, std::string& out) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_PARAGRAPH:
      out += "P(";
      inline_text(node, out);
      out += ')';
      return;
    case CMARK_NODE_HEADING:
      out += 'H' + std::to_string(cmark_node_get_heading_level(node)) + '(';
      inline_text(node, out);
      out += ')';
      return;
    case CMARK_NODE_LIST:
      out += 'L';
      if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
        out += std::to_string(cmark_node_get_list_start(node));
        out += cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? ')' : '.';
      } else {
        out += '-';
      }
      out += '[';
      outline_children(node, out, "; ");
      out += ']';
      return;
    case CMARK_NODE_ITEM:
      outline_children(node, out, " ");
      return;
    case CMARK_NODE_BLOCK_QUOTE:
      out += "Q[";
      outline_children(node, out, " ");
      out += ']';
      return;
    case CMARK_NODE_CODE_BLOCK: {
      int length = 0, offset = 0;
      char fence = 0;
      out += cmark_node_get_fenced(node, &length, &offset, &fence) ? "C" : "IC";
      return;
    }
    case CMARK_NODE_THEMATIC_BREAK: out += "HR"; return;
    case CMARK_NODE_HTML_BLOCK: out += "HTML"; return;
    case CMARK_NODE_FOOTNOTE_DEFINITION:
      out += "FN[";
      outline_children(node, out, " ");
      out += ']';
      return;
    default:
      out += std::string_view(cmark_node_get_type_string(node)) == "table" ? "T" : cmark_node_get_type_string(node);
  }
}

void outline_children(cmark_node* node, std::string& out, const char* separator) {
  bool first = true;
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    if (!first) out += separator;
    first = false;
    outline(c, out);
  }
}

void count(cmark_node* node, std::size_t lists_around, BlockCensus& census) {
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    std::size_t inside = lists_around;
    if (cmark_node_get_type(c) == CMARK_NODE_LIST) {
      if (census.lists_at_depth.size() <= lists_around) census.lists_at_depth.resize(lists_around + 1);
      ++census.lists_at_depth[lists_around];
      ++inside;
    } else if (cmark_node_get_type(c) == CMARK_NODE_CODE_BLOCK) {
      int length = 0, offset = 0;
      char fence = 0;
      ++(cmark_node_get_fenced(c, &length, &offset, &fence) ? census.fenced_code : census.indented_code);
    } else if (cmark_node_get_type(c) == CMARK_NODE_HEADING) {
      ++census.headings;
    } else if (cmark_node_get_type(c) == CMARK_NODE_BLOCK_QUOTE) {
      ++census.quotes;
    } else if (cmark_node_get_type(c) == CMARK_NODE_THEMATIC_BREAK) {
      ++census.thematic_breaks;
    }
    count(c, inside, census);
  }
}

}  // namespace

std::string block_outline(std::string_view markdown) {
  const Tree tree = parse(markdown);
  std::string out;
  outline_children(tree.get(), out, " ");
  return out;
}

BlockCensus block_census(std::string_view markdown) {
  const Tree tree = parse(markdown);
  BlockCensus census;
  count(tree.get(), 0, census);
  return census;
}

}  // namespace commonmark
