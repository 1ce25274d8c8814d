/*
 * Builds small DOCX, ODT, EPUB and PPTX packages in which one count the caller chooses (nesting
 * depth, fields begun, list instances, frames) multiplies another (runs, spans, points). Each
 * maker assembles its markup as a string, mostly by repetition. It then passes that string to a
 * package writer: docx_package here for DOCX, the ODF and EPUB builders for ODT and EPUB, and a
 * ZipWriter filled part by part for PPTX. No state is kept between calls.
 */
#include "support/hostile_multiplied.h"

#include <string>
#include <string_view>

#include "support/docx_builder.h"
#include "support/hostile_xml.h"
#include "support/odf_builder.h"
#include "support/zip_writer.h"

namespace test_support {
namespace {

// Reserving piece.size() * times first lets the loop append without reallocating; times 0 yields
// an empty string, and repeated("ab", 3) gives "ababab".
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Appends the index to one fixed base, so every nested link or field gets a target of its own.
std::string target(std::size_t i) { return "https://example.com/" + std::to_string(i); }

// Deflated, as a real package is: the point is how little input it takes.
Bytes docx_package(const std::string& body, const std::string& document_rels, const std::string& numbering = "") {
  ZipWriter zip;
  zip.add("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  zip.add("_rels/.rels", package_rels("/word/document.xml"));
  // The numbering relationship must join `rels` before the document relationships part is written,
  // which is why that part is added after this step; an empty `numbering` leaves out both the
  // numbering part and its relationship.
  std::string rels = document_rels;
  if (!numbering.empty()) {
    rels += relationship("rIdN", "numbering", "numbering.xml");
    zip.add("word/numbering.xml", docx_part("numbering", numbering));
  }
  zip.add("word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              rels + "</Relationships>");
  zip.add("word/document.xml", docx_part("document", "<w:body>" + body + "</w:body>"));
  return zip.finish();
}

// Each run holds one letter in 23 characters of markup, so the run count alone sets the body's
// size.
std::string docx_runs(std::size_t runs) { return repeated("<w:r><w:t>a</w:t></w:r>", runs); }

}  // namespace

Bytes make_docx_nested_hyperlinks(std::size_t depth, std::size_t runs) {
  std::string body = "<w:p>";
  std::string rels;
  // Link i opens with id rL<i> and gets a relationship of that id to target(i). All opening tags
  // come before any run and all closing tags after, so with depth 2 and runs 3 each of the three
  // runs lies inside both links.
  for (std::size_t i = 0; i < depth; ++i) {
    body += "<w:hyperlink r:id=\"rL" + std::to_string(i) + "\">";
    rels += relationship("rL" + std::to_string(i), "hyperlink", target(i), true);
  }
  body += docx_runs(runs) + repeated("</w:hyperlink>", depth) + "</w:p>";
  return docx_package(body, rels);
}

Bytes make_docx_nested_simple_fields(std::size_t depth, std::size_t runs) {
  std::string body = "<w:p>";
  // The URL is quoted with &quot; because the instruction is itself an attribute value; as with
  // the hyperlinks, every field encloses all the runs.
  for (std::size_t i = 0; i < depth; ++i) body += "<w:fldSimple w:instr=\" HYPERLINK &quot;" + target(i) + "&quot; \">";
  body += docx_runs(runs) + repeated("</w:fldSimple>", depth) + "</w:p>";
  return docx_package(body, "");
}

Bytes make_docx_fields_in_a_row(std::size_t n) {
  std::string body = "<w:p>";
  // Each pass writes one run holding a field's begin, its HYPERLINK instruction and its separate
  // mark. For n = 2 the paragraph reads begin, separate, begin, separate, two text runs, then two
  // end runs, so no field ends before all the text.
  for (std::size_t i = 0; i < n; ++i) {
    body += "<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText> HYPERLINK \"" + target(i) +
            "\" </w:instrText><w:fldChar w:fldCharType=\"separate\"/></w:r>";
  }
  body += docx_runs(n) + repeated("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>", n) + "</w:p>";
  return docx_package(body, "");
}

Bytes make_docx_list_instances(std::size_t instances, std::size_t text_chars) {
  std::string numbering = "<w:abstractNum w:abstractNumId=\"0\">";
  // Nine levels, ilvl 0 to 8, all in abstract list 0. Each level text is text_chars / 3 copies of
  // the three-character piece %k. with k = level + 1, so text_chars 300 gives 100 copies and 300
  // characters; text_chars below 3 leaves the texts empty.
  for (std::size_t level = 0; level < 9; ++level) {
    const std::string l = std::to_string(level);
    numbering += "<w:lvl w:ilvl=\"" + l + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"";
    // A level number and a letter by turns: many pieces to each text.
    for (std::size_t i = 0; i < text_chars / 3; ++i) numbering += "%" + std::to_string(level + 1) + ".";
    numbering += "\"/></w:lvl>";
  }
  numbering += "</w:abstractNum>";
  // Instances are numbered from 1 and all name abstract list 0, so the numbering part grows with
  // `instances` while the list definition is written only once.
  for (std::size_t i = 1; i <= instances; ++i) {
    numbering += "<w:num w:numId=\"" + std::to_string(i) + "\"><w:abstractNumId w:val=\"0\"/></w:num>";
  }
  std::string body;
  // Only the first nine instances are used: paragraph i sits at level i - 1 of instance i. With
  // instances 0 the body is empty; with 4 it holds four paragraphs at levels 0 to 3.
  for (std::size_t i = 1; i <= 9 && i <= instances; ++i) {
    body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(i - 1) + "\"/><w:numId w:val=\"" +
            std::to_string(i) + "\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
  }
  return docx_package(body, "", numbering);
}

Bytes make_odt_nested_links(std::size_t depth, std::size_t spans) {
  std::string body = "<text:p>";
  // As in the DOCX makers, all opening links precede the spans and all closing tags follow them,
  // so each span lies inside every link.
  for (std::size_t i = 0; i < depth; ++i) body += "<text:a xlink:href=\"" + target(i) + "\">";
  body += repeated("<text:span>a</text:span>", spans) + repeated("</text:a>", depth) + "</text:p>";
  return odf_text_document(body);
}

Bytes make_epub_nested_links(std::size_t depth, std::size_t spans) {
  std::string body = "<p>";
  for (std::size_t i = 0; i < depth; ++i) body += "<a href=\"" + target(i) + "\">";
  body += repeated("<span>a</span>", spans) + repeated("</a>", depth) + "</p>";
  return epub_with_body(body);
}

// One slide whose tree holds `frames` identical graphic frames, all naming relationship rDm. The
// slide's relationships resolve rDm to the one data part, so every frame draws the same diagram of
// `points` points. `padding` adds empty ext elements to that part, growing it without adding
// points.
Bytes make_pptx_shared_diagram(std::size_t points, std::size_t frames, std::size_t padding) {
  const std::string ns =
      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"";
  const std::string rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Wraps relationship entries in a Relationships root; the next lambda builds one entry whose
  // Type is the office relationship namespace plus `kind`.
  auto rels = [&](const std::string& body) {
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"" + rel_ns + "\">" + body + "</Relationships>";
  };
  auto rel = [&](const std::string& id, const std::string& kind, const std::string& to) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + type + kind + "\" Target=\"" + to + "\"/>";
  };
  std::string data = "<?xml version=\"1.0\"?><dgm:dataModel " + ns + "><dgm:ptLst>";
  for (std::size_t i = 0; i < points; ++i) {
    data += "<dgm:pt modelId=\"" + std::to_string(i) + "\"><dgm:t><a:p><a:r><a:t>p" + std::to_string(i) +
            "</a:t></a:r></a:p></dgm:t></dgm:pt>";
  }
  data += "</dgm:ptLst><dgm:extLst>" + repeated("<a:ext uri=\"x\"/>", padding) + "</dgm:extLst></dgm:dataModel>";
  const std::string frame =
      "<p:graphicFrame><a:graphic><a:graphicData><dgm:relIds r:dm=\"rDm\"/></a:graphicData></a:graphic>"
      "</p:graphicFrame>";
  const std::string slide = "<?xml version=\"1.0\"?><p:sld " + ns + "><p:cSld><p:spTree>" + repeated(frame, frames) +
                            "</p:spTree></p:cSld></p:sld>";
  const std::string pres = "<?xml version=\"1.0\"?><p:presentation " + ns +
                           "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst></p:presentation>";
  // The chain runs package, presentation, slide, diagram data, each hop through the id rId1 or
  // rDm.
  ZipWriter zip;
  zip.add("_rels/.rels", rels(rel("rId1", "officeDocument", "ppt/presentation.xml")));
  zip.add("ppt/presentation.xml", pres);
  zip.add("ppt/_rels/presentation.xml.rels", rels(rel("rId1", "slide", "slides/slide1.xml")));
  zip.add("ppt/slides/slide1.xml", slide);
  zip.add("ppt/slides/_rels/slide1.xml.rels", rels(rel("rDm", "diagramData", "../diagrams/data1.xml")));
  zip.add("ppt/diagrams/data1.xml", data);
  return zip.finish();
}

}  // namespace test_support
