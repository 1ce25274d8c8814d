#include "support/document_shapes.h"

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "base/bytes.h"
#include "support/pdf_writer.h"
#include "support/sfnt_builder.h"

namespace morvath::testing {
namespace {

std::string ref(int number) { return std::to_string(number) + " 0 R"; }

std::string page_text(std::size_t n) {
  // Placed lower on each page, so no page's line repeats another's.
  return "BT /F1 12 Tf 72 " + std::to_string(700 - static_cast<int>(n % 50) * 12) + " Td (Text of leaf " +
         std::to_string(n) + ") Tj ET";
}

// zlib data of `size` zero bytes, made piece by piece: a bomb's inflated
// size need not fit in memory here.
std::string deflate_zeros(std::size_t size) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit failed");
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::string out;
  unsigned char buffer[1 << 16];
  std::size_t left = size;
  int flush = Z_NO_FLUSH;
  do {
    const std::size_t piece = left < zeros.size() ? left : zeros.size();
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = static_cast<uInt>(piece);
    left -= piece;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

std::string as_string(const kolvex::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Pages of `contents` under `tree`, the page tree node written last.
std::string pages_pdf(PdfWriter& w, int catalog, int tree, const std::vector<int>& pages, const std::string& extra) {
  std::string kids;
  for (int page : pages) kids += ref(page) + " ";
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages.size()) + extra + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

}  // namespace

std::string parent_chain_pdf(std::size_t pages, std::size_t depth) {
  if (depth == 0) depth = 1;
  PdfWriter w;
  const int catalog = w.reserve();
  std::vector<int> nodes;
  nodes.reserve(depth);
  for (std::size_t i = 0; i < depth; ++i) nodes.push_back(w.reserve());
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int resources = w.add("<</Font<</F1 " + ref(font) + ">>>>");
  std::string kids;
  for (std::size_t p = 1; p <= pages; ++p) {
    const int content = w.add_stream("", page_text(p));
    const int page = w.add("<</Type/Page/MediaBox[0 0 612 792]/Parent " + ref(nodes.back()) + "/Contents " +
                           ref(content) + ">>");
    kids += ref(page) + " ";
  }
  for (std::size_t i = 0; i < depth; ++i) {
    std::string body = "<</Type/Pages/Count " + std::to_string(pages) + "/Kids[" +
                       (i + 1 < depth ? ref(nodes[i + 1]) : kids) + "]";
    body += i > 0 ? "/Parent " + ref(nodes[i - 1]) : "/Resources " + ref(resources);
    w.set(nodes[i], body + ">>");
  }
  w.set(catalog, "<</Type/Catalog/Pages " + ref(nodes.front()) + ">>");
  return w.finish(catalog);
}

std::string parent_loop_pdf(std::size_t pages, std::size_t depth) {
  if (depth == 0) depth = 1;
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  std::vector<int> nodes;
  nodes.reserve(depth);
  for (std::size_t i = 0; i < depth; ++i) nodes.push_back(w.reserve());
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int resources = w.add("<</Font<</F1 " + ref(font) + ">>>>");
  std::string kids;
  for (std::size_t p = 1; p <= pages; ++p) {
    const int content = w.add_stream("", page_text(p));
    kids += ref(w.add("<</Type/Page/MediaBox[0 0 612 792]/Parent " + ref(nodes.front()) + "/Contents " +
                      ref(content) + "/Resources " + ref(resources) + ">>")) +
            " ";
  }
  for (std::size_t i = 0; i < depth; ++i)
    w.set(nodes[i], "<</Type/Pages/Count 0/Kids[]/Parent " + ref(nodes[(i + 1) % depth]) + ">>");
  w.set(tree, "<</Type/Pages/Count " + std::to_string(pages) + "/Kids[" + kids + "]>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

std::string shared_resources_pdf(std::size_t pages, std::size_t forms) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string xobjects;
  for (std::size_t i = 0; i < forms; ++i)
    xobjects += "/X" + std::to_string(i) + " " + ref(w.add_stream("/Type/XObject/Subtype/Form/BBox[0 0 1 1]", "")) + " ";
  const int resources = w.add("<</Font<</F1 " + ref(font) + ">>/XObject<<" + xobjects + ">>>>");
  std::vector<int> kids;
  for (std::size_t p = 1; p <= pages; ++p) {
    const int content = w.add_stream("", page_text(p));
    kids.push_back(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                         "/Resources " + ref(resources) + ">>"));
  }
  return pages_pdf(w, catalog, tree, kids, "");
}

std::string font_bomb_pdf(std::size_t pages, std::size_t inflated) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int program = w.add_stream("/Filter/FlateDecode/Length1 " + std::to_string(inflated), deflate_zeros(inflated));
  const int descriptor = w.add("<</Type/FontDescriptor/FontName/Bomb/Flags 32/FontBBox[0 0 1000 1000]/ItalicAngle 0"
                               "/Ascent 800/Descent -200/CapHeight 700/StemV 80/FontFile2 " + ref(program) + ">>");
  const int font = w.add("<</Type/Font/Subtype/TrueType/BaseFont/Bomb/FontDescriptor " + ref(descriptor) + ">>");
  std::vector<int> kids;
  for (std::size_t p = 1; p <= pages; ++p) {
    const int content = w.add_stream("", page_text(p));
    kids.push_back(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                         "/Resources<</Font<</F1 " + ref(font) + ">>>>>>"));
  }
  return pages_pdf(w, catalog, tree, kids, "");
}

std::string wide_cmap_fonts_pdf(std::size_t fonts) {
  using test_support::CmapRecord;
  std::vector<CmapRecord> records;
  // Distinct subtables: the records must not share one.
  const std::uint16_t platforms[][2] = {{0, 3}, {0, 4}, {3, 1}, {3, 10}};
  for (std::uint32_t i = 0; i < 4; ++i)
    records.push_back({platforms[i][0], platforms[i][1], test_support::cmap_groups(12, {{0, 0x10FFFF, 0xFFFF - i}})});
  const std::string program = as_string(test_support::make_font_with_cmap(records));
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  std::string font_entries;
  std::string content = "BT 72 700 Td";
  for (std::size_t i = 0; i < fonts; ++i) {
    const int file = w.add_stream("/Length1 " + std::to_string(program.size()), program);
    const std::string name = "W" + std::to_string(i);
    const int descriptor = w.add("<</Type/FontDescriptor/FontName/" + name + "/Flags 32/FontBBox[0 0 1000 1000]"
                                 "/ItalicAngle 0/Ascent 800/Descent -200/CapHeight 700/StemV 80/FontFile2 " +
                                 ref(file) + ">>");
    const int font = w.add("<</Type/Font/Subtype/TrueType/BaseFont/" + name + "/FontDescriptor " + ref(descriptor) + ">>");
    font_entries += "/" + name + " " + ref(font);
    content += " /" + name + " 12 Tf 0 -1 Td (A) Tj";
  }
  content += " ET";
  const int stream = w.add_stream("", content);
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<<" + font_entries + ">>>>>>");
  return pages_pdf(w, catalog, tree, {page}, "");
}

namespace {

// Objects 1 to n (`bodies`) packed into one object stream; `streams` follow
// as objects n + 1 on, then the object stream and the xref stream.
std::string object_stream_pdf(const std::vector<std::string>& bodies, const std::vector<std::string>& streams) {
  const std::size_t n = bodies.size();
  const std::size_t objstm = n + streams.size() + 1, xref = objstm + 1;
  std::string header, objects;
  for (std::size_t i = 0; i < n; ++i) {
    header += std::to_string(i + 1) + " " + std::to_string(objects.size()) + " ";
    objects += bodies[i] + "\n";
  }
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> stream_offsets;
  stream_offsets.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    stream_offsets.push_back(out.size());
    out += std::to_string(n + 1 + i) + " 0 obj\n<</Length " + std::to_string(streams[i].size()) + ">>\nstream\n" +
           streams[i] + "\nendstream\nendobj\n";
  }
  const std::string data = deflate(header + objects);
  const std::size_t objstm_offset = out.size();
  out += std::to_string(objstm) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(n) + "/First " +
         std::to_string(header.size()) + "/Filter/FlateDecode/Length " + std::to_string(data.size()) +
         ">>\nstream\n" + data + "\nendstream\nendobj\n";
  const std::size_t xref_offset = out.size();
  // Rows of W [1 4 4]: type, field 2, field 3 (an index past 65535).
  std::string rows;
  const auto row = [&rows](int type, std::uint32_t a, std::uint32_t b) {
    rows += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8) rows += static_cast<char>((a >> shift) & 0xFF);
    for (int shift = 24; shift >= 0; shift -= 8) rows += static_cast<char>((b >> shift) & 0xFF);
  };
  row(0, 0, 65535);
  for (std::size_t i = 0; i < n; ++i) row(2, static_cast<std::uint32_t>(objstm), static_cast<std::uint32_t>(i));
  for (const std::size_t offset : stream_offsets) row(1, static_cast<std::uint32_t>(offset), 0);
  row(1, static_cast<std::uint32_t>(objstm_offset), 0);
  row(1, static_cast<std::uint32_t>(xref_offset), 0);
  const std::string xref_data = deflate(rows);
  out += std::to_string(xref) + " 0 obj\n<</Type/XRef/Size " + std::to_string(xref + 1) +
         "/W[1 4 4]/Root 1 0 R/Filter/FlateDecode/Length " + std::to_string(xref_data.size()) + ">>\nstream\n" +
         xref_data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  return out;
}

// Catalog, page tree and font, then `pages` pages, the page p drawing the
// stream `content(p)` (objects numbered from `pages` + 4).
std::vector<std::string> page_objects(std::size_t pages, const std::function<std::size_t(std::size_t)>& content) {
  std::vector<std::string> bodies;
  bodies.reserve(pages + 3);
  bodies.push_back("<</Type/Catalog/Pages 2 0 R>>");
  std::string kids;
  kids.reserve(pages * 10);
  for (std::size_t p = 0; p < pages; ++p) kids += ref(static_cast<int>(p + 4)) + " ";
  bodies.push_back("<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) +
                   "/MediaBox[0 0 612 792]/Resources<</Font<</F1 3 0 R>>>>>>");
  bodies.push_back("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  for (std::size_t p = 0; p < pages; ++p)
    bodies.push_back("<</Type/Page/Parent 2 0 R/Contents " + ref(static_cast<int>(pages + 4 + content(p))) + ">>");
  return bodies;
}

}  // namespace

std::string many_pages_pdf(std::size_t pages) {
  return object_stream_pdf(page_objects(pages, [](std::size_t) { return std::size_t{0}; }),
                           {"BT /F1 12 Tf 72 700 Td (The same text on every page) Tj ET"});
}

std::string own_content_pages_pdf(std::size_t pages) {
  std::vector<std::string> streams;
  streams.reserve(pages);
  for (std::size_t p = 1; p <= pages; ++p) streams.push_back(page_text(p));
  return object_stream_pdf(page_objects(pages, [](std::size_t p) { return p; }), streams);
}

std::string form_drawn_on_every_page_pdf(std::size_t pages, std::size_t draws) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int form = w.add_stream("/Type/XObject/Subtype/Form/BBox[0 0 612 792]/Resources<</Font<</F1 " + ref(font) +
                                    ">>>>",
                                "BT /F1 10 Tf 72 700 Td (x) Tj ET");
  std::string content;
  content.reserve(draws * 8);
  for (std::size_t i = 0; i < draws; ++i) content += "/X0 Do\n";
  const int stream = w.add_stream("/Filter/FlateDecode", deflate(content));
  std::vector<int> kids;
  for (std::size_t p = 0; p < pages; ++p)
    kids.push_back(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</XObject<</X0 " + ref(form) + ">>>>>>"));
  return pages_pdf(w, catalog, tree, kids, "");
}

namespace {

// Ten strings, then `operators` text state operators.
std::string lines_and_operators(std::size_t operators) {
  std::string content = "BT /F1 12 Tf 72 700 Td\n";
  for (int i = 0; i < 10; ++i) content += "(Shared line " + std::to_string(i) + ") Tj 0 -14 Td\n";
  content.reserve(operators * 5 + content.size() + 3);
  for (std::size_t i = 0; i < operators; ++i) content += "0 Tc\n";
  content += "ET\n";
  return content;
}

}  // namespace

std::string operators_on_every_page_pdf(std::size_t pages, std::size_t operators) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int stream = w.add_stream("/Filter/FlateDecode", deflate(lines_and_operators(operators)));
  std::vector<int> kids;
  for (std::size_t p = 0; p < pages; ++p)
    kids.push_back(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</F1 " + ref(font) + ">>>>>>"));
  return pages_pdf(w, catalog, tree, kids, "");
}

std::string operators_on_pages_of_their_own_pdf(std::size_t pages, std::size_t operators) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  // Compressed once: the pages share no object, only the data.
  const std::string packed = deflate(lines_and_operators(operators));
  std::vector<int> kids;
  for (std::size_t p = 0; p < pages; ++p) {
    const int stream = w.add_stream("/Filter/FlateDecode", packed);
    kids.push_back(w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                         "/Resources<</Font<</F1 " + ref(font) + ">>>>>>"));
  }
  return pages_pdf(w, catalog, tree, kids, "");
}

}  // namespace morvath::testing
