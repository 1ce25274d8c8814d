#include "doc_test_util.h"

#include <cstdio>
#include <functional>
#include <string_view>

#include "model/inlines.h"
#include "support/block_notation.h"
#include "support/fuzz_seeds.h"

namespace doc_test {
namespace {

const test_notation::BlockNotation notation{marked, false, '*', "M"};

}  // namespace

std::string plain(const std::vector<Inline>& inlines) { return inlines_plain_text(inlines); }

std::string marked(const std::vector<Inline>& inlines) {
  std::string out;
  for (const Inline& in : inlines) {
    if (const auto* t = std::get_if<Text>(&in)) {
      std::string s = t->text;
      if (t->strike) s = "s{" + s + "}";
      if (t->italic) s = "i{" + s + "}";
      if (t->bold) s = "b{" + s + "}";
      out += s;
    } else if (const auto* l = std::get_if<Link>(&in)) {
      out += "[" + marked(l->content) + "](" + l->target.value + ")";
    } else if (const auto* img = std::get_if<Image>(&in)) {
      out += "img:" + (img->src ? std::to_string(img->src->asset) : std::string("-"));
    } else if (const auto* f = std::get_if<FootnoteRef>(&in)) {
      out += "^" + f->id;
    } else if (std::holds_alternative<LineBreak>(in)) {
      out += "\\n";
    }
  }
  return out;
}

std::string describe(const std::vector<Block>& blocks) { return test_notation::describe_blocks(blocks, notation); }

Result<Document> read_bytes(const ByteVec& bytes) { return read_doc(ByteView(bytes.data(), bytes.size())); }

Result<Document> read(const DocBuilder& builder) {
  const ByteVec word = builder.word_stream();
  const ByteVec table = builder.table_stream();
  const ByteVec input = converter::testing::doc_fuzz_input(word, table, builder.data);
  if (input.size() < 64 * 1024) {
    char name[32];
    std::snprintf(name, sizeof name, "built-%016zx",
                  std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(input.data()),
                                                                 input.size())));
    converter::testing::write_fuzz_seed("doc", name, input);
  }
  return read_bytes(builder.build());
}

Document read_ok(const DocBuilder& builder) {
  auto doc = read(builder);
  EXPECT_TRUE(doc.has_value()) << (doc ? "" : doc.error().debug_string());
  return doc ? std::move(*doc) : Document{};
}

std::uint32_t set_text(DocBuilder& builder, std::u16string_view text) {
  builder.ccp_text = static_cast<std::uint32_t>(text.size());
  return builder.add_text(text);
}

std::vector<std::uint32_t> paragraphs(DocBuilder& builder, const std::vector<Para>& paras) {
  std::u16string text;
  std::vector<std::size_t> starts;
  std::vector<std::size_t> ends;
  for (const Para& p : paras) {
    starts.push_back(text.size());
    text += p.text;
    const char16_t last = text.empty() ? 0 : text.back();
    if (p.text.empty() || (last != u'\r' && last != 0x07 && last != 0x0C)) text += u'\r';
    ends.push_back(text.size());
  }
  const std::uint32_t fc = set_text(builder, text);
  std::vector<std::uint32_t> fcs;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    const auto from = static_cast<std::uint32_t>(fc + 2 * starts[i]);
    builder.add_papx_run(from, static_cast<std::uint32_t>(fc + 2 * ends[i]), paras[i].istd, paras[i].grpprl);
    fcs.push_back(from);
  }
  return fcs;
}

}  // namespace doc_test
