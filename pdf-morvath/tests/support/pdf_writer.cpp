/*
 * Assembles test PDFs from numbered object bodies that PdfWriter keeps in order. It writes them
 * either as plain objects with a classic xref table, or packed into one Flate object stream
 * indexed by an xref stream. Callers reserve numbers for objects that must be referenced before
 * their content exists, such as catalogs and page trees, fill them with set(), and call a finish
 * method last. The free functions build specific documents on top of this: text pages, a truncated
 * file, a deep page tree, a large inflating stream and a chain of forms.
 */
#include "support/pdf_writer.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace morvath::testing {

int PdfWriter::reserve() {
  bodies_.emplace_back();
  // Object numbers are 1-based: the first reserve() returns 1, the entry right after the free
  // entry 0.
  return static_cast<int>(bodies_.size());
}

// vector::at throws std::out_of_range for a number that was never reserved, including 0.
void PdfWriter::set(int number, std::string body) { bodies_.at(static_cast<std::size_t>(number - 1)) = std::move(body); }

int PdfWriter::add(std::string body) {
  const int n = reserve();
  set(n, std::move(body));
  return n;
}

int PdfWriter::add_stream(const std::string& dict, const std::string& data) {
  // /Length is the raw size of `data`, so compressed data must be passed already deflated, as
  // inflating_pdf does.
  return add("<<" + dict + "/Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
}

std::string PdfWriter::finish(int root, const std::string& trailer_extra) const {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  offsets.reserve(bodies_.size());
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // Every xref entry is exactly 20 bytes: ten-digit offset, space, five-digit generation, space,
  // type letter, space, newline.
  out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (std::size_t offset : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<</Size " + std::to_string(bodies_.size() + 1) + "/Root " + std::to_string(root) + " 0 R" +
         trailer_extra + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string PdfWriter::finish_compressed(int root) const {
  const std::size_t n = bodies_.size();
  std::string header, objects;
  // The header pairs each object number with its offset after /First; for bodies "A" and "BB" it
  // is "1 0 2 2 " and the objects part "A\nBB\n".
  for (std::size_t i = 0; i < n; ++i) {
    header += std::to_string(i + 1) + " " + std::to_string(objects.size()) + " ";
    objects += bodies_[i] + "\n";
  }
  const std::string data = deflate(header + objects);
  // The object stream takes number n+1 and the xref stream n+2, so /Size is n+3 and the rows below
  // run 0 through n+2 in that order.
  const std::size_t objstm = n + 1, xref = n + 2;
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  const std::size_t objstm_offset = out.size();
  out += std::to_string(objstm) + " 0 obj\n<</Type/ObjStm/N " + std::to_string(n) + "/First " +
         std::to_string(header.size()) + "/Filter/FlateDecode/Length " + std::to_string(data.size()) +
         ">>\nstream\n" + data + "\nendstream\nendobj\n";
  const std::size_t xref_offset = out.size();
  // Rows of W [1 4 2]: type, field 2, field 3.
  std::string rows;
  auto row = [&rows](int type, std::uint32_t a, std::uint16_t b) {
    rows += static_cast<char>(type);
    for (int s = 24; s >= 0; s -= 8) rows += static_cast<char>((a >> s) & 0xFF);
    rows += static_cast<char>(b >> 8);
    rows += static_cast<char>(b & 0xFF);
  };
  row(0, 0, 65535);
  // Type 2 rows say object i+1 is entry i of the object stream; the two type 1 rows after them
  // give the file offsets of the object stream and the xref stream.
  for (std::size_t i = 0; i < n; ++i) row(2, static_cast<std::uint32_t>(objstm), static_cast<std::uint16_t>(i));
  row(1, static_cast<std::uint32_t>(objstm_offset), 0);
  row(1, static_cast<std::uint32_t>(xref_offset), 0);
  const std::string xref_data = deflate(rows);
  out += std::to_string(xref) + " 0 obj\n<</Type/XRef/Size " + std::to_string(xref + 1) + "/W[1 4 2]/Root " +
         std::to_string(root) + " 0 R/Filter/FlateDecode/Length " + std::to_string(xref_data.size()) +
         ">>\nstream\n" + xref_data + "\nendstream\nendobj\nstartxref\n" + std::to_string(xref_offset) +
         "\n%%EOF\n";
  return out;
}

std::string text_pdf(int pages) {
  PdfWriter w;
  // Reserving first makes catalog and tree objects 1 and 2, referable before their bodies exist;
  // with pages=2 the font is 3, contents 4 and 6, pages 5 and 7.
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  std::string kids;
  for (int i = 1; i <= pages; ++i) {
    const int content = w.add_stream("", "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(i) + ") Tj ET");
    const int page = w.add("<</Type/Page/Parent " + std::to_string(tree) + " 0 R/MediaBox[0 0 612 792]/Contents " +
                           std::to_string(content) + " 0 R>>");
    kids += std::to_string(page) + " 0 R ";
  }
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(tree) + " 0 R>>");
  // The font sits in the Pages node's /Resources, which each page inherits since none has its own.
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + "/Resources<</Font<</F1 " +
                  std::to_string(font) + " 0 R>>>>>>");
  return w.finish(catalog);
}

std::string truncated_eof_pdf(int pages) {
  std::string pdf = text_pdf(pages);
  // finish always ends in "%%EOF\n", so dropping two bytes leaves "%%EO".
  pdf.resize(pdf.size() - 2);  // drops "F\n"
  return pdf;
}

std::string deep_page_tree_pdf(std::size_t depth) {
  // A depth of 0 is raised to 1, so the tree always has at least one /Pages node.
  if (depth == 0) depth = 1;
  PdfWriter w;
  const int catalog = w.reserve();
  std::vector<int> nodes;
  nodes.reserve(depth);
  // All node numbers are reserved before the page so each node can name its child and parent, the
  // deepest node being the page's parent.
  for (std::size_t i = 0; i < depth; ++i) nodes.push_back(w.reserve());
  const int page = w.add("<</Type/Page/MediaBox[0 0 612 792]/Parent " + std::to_string(nodes.back()) + " 0 R>>");
  for (std::size_t i = 0; i < depth; ++i) {
    const int kid = i + 1 < depth ? nodes[i + 1] : page;
    std::string body = "<</Type/Pages/Count 1/Kids[" + std::to_string(kid) + " 0 R]";
    if (i > 0) body += "/Parent " + std::to_string(nodes[i - 1]) + " 0 R";
    w.set(nodes[i], body + ">>");
  }
  w.set(catalog, "<</Type/Catalog/Pages " + std::to_string(nodes.front()) + " 0 R>>");
  return w.finish_compressed(catalog);
}

std::string deflate(const std::string& data) {
  // compressBound gives the worst-case size; compress2 lowers `size` to the bytes actually
  // written, which resize then keeps.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

std::string inflating_pdf(std::size_t inflated) {
  PdfWriter w;
  // The fixed references 2 0 R, 3 0 R and 4 0 R hold because add() numbers these four objects 1 to
  // 4 in this order.
  const int catalog = w.add("<</Type/Catalog/Pages 2 0 R>>");
  w.add("<</Type/Pages/Kids[3 0 R]/Count 1>>");
  w.add("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>");
  w.add_stream("/Filter/FlateDecode", deflate(std::string(inflated, '\0')));
  return w.finish(catalog);
}

std::string chained_forms_pdf(int n) {
  const auto ref = [](int number) { return std::to_string(number) + " 0 R"; };
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  std::vector<int> forms;
  // Form numbers are reserved up front so form i can point its /N XObject at form i+1 before that
  // form is written.
  for (int i = 0; i < n; ++i) forms.push_back(w.reserve());
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  for (int i = 0; i < n; ++i) {
    std::string resources = "<</Font<</F " + ref(font) + ">>";
    if (i + 1 < n) resources += "/XObject<</N " + ref(forms[i + 1]) + ">>";
    const std::string data = "BT /F 9 Tf (x) Tj ET /N Do";
    w.set(forms[i], "<</Subtype/Form/BBox[0 0 1 1]/Resources" + resources + ">>/Length " +
                        std::to_string(data.size()) + ">>stream\n" + data + "\nendstream");
  }
  const int content = w.add_stream("", "/N Do");
  const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) +
                         "/Resources<</XObject<</N " + ref(n > 0 ? forms[0] : font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

}  // namespace morvath::testing
