/*
 * Assembles a PowerPoint package as a zip from a Deck and hands it to the reader. build writes the
 * root relationship to ppt/presentation.xml. For each slide, numbered from 1, it then writes a
 * slide part, its rels part and, when notes are given, a notes part. All slides share one slide
 * layout, which links one slide master. Entries from deck.extra follow the generated ones, and any
 * entry whose name matches deck.omit exactly is left out of the zip. read saves every zip as a
 * fuzz seed before parsing, and markdown renders only a successful read.
 */
#include "pptx_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/pptx/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/fuzz_seeds.h"

namespace pptx_test {

// Declared on each generated root element, so the inner XML of a test can use these prefixes
// without declaring them.
const char* const namespaces =
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" "
    "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\"";

namespace {

const std::string rel_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string type_base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string rel(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + type_base + std::string(type) + "\" Target=\"" +
         std::string(target) + "\"/>";
}

std::string rels(std::string_view body) {
  return "<?xml version=\"1.0\"?><Relationships xmlns=\"" + rel_ns + "\">" + std::string(body) + "</Relationships>";
}

// Wraps `inner` in p:cSld/p:spTree under a p:`root` element. `after` lands after p:cSld inside the
// root, which build uses for the master's p:txStyles.
std::string tree(std::string_view root, std::string_view inner, std::string_view after = "") {
  return "<?xml version=\"1.0\"?><p:" + std::string(root) + " " + namespaces + "><p:cSld><p:spTree>" +
         std::string(inner) + "</p:spTree></p:cSld>" + std::string(after) + "</p:" + std::string(root) + ">";
}

}  // namespace

test_support::ZipBytes build(const Deck& deck) {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.emplace_back("_rels/.rels", rels(rel("rId1", "officeDocument", "ppt/presentation.xml")));
  std::string list;
  std::string pres_rels;
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // Slide ids count from 256 and relationship ids from rId1 in slide order. A custom slide_list
    // replaces this list, but these rels stay.
    list += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId" + n + "\"/>";
    pres_rels += rel("rId" + n, "slide", "slides/slide" + n + ".xml");
    const Slide& s = deck.slides[i];
    // Each slide's rels hold the layout first, then the test's own relationships, then the notes
    // link when notes exist.
    std::string srels = rel("rLayout", "slideLayout", "../slideLayouts/slideLayout1.xml") + s.rels;
    if (s.notes) {
      srels += rel("rNotes", "notesSlide", "../notesSlides/notesSlide" + n + ".xml");
      entries.emplace_back("ppt/notesSlides/notesSlide" + n + ".xml", tree("notes", *s.notes));
    }
    entries.emplace_back("ppt/slides/slide" + n + ".xml", tree("sld", s.tree));
    entries.emplace_back("ppt/slides/_rels/slide" + n + ".xml.rels", rels(srels));
  }
  entries.emplace_back("ppt/presentation.xml",
                       std::string("<?xml version=\"1.0\"?><p:presentation ") + namespaces + "><p:sldIdLst>" +
                           deck.slide_list.value_or(list) + "</p:sldIdLst><p:defaultTextStyle>" +
                           deck.default_text_style + "</p:defaultTextStyle></p:presentation>");
  entries.emplace_back("ppt/_rels/presentation.xml.rels", rels(pres_rels));
  entries.emplace_back("ppt/slideLayouts/slideLayout1.xml", tree("sldLayout", deck.layout_tree));
  entries.emplace_back("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                       rels(rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")));
  entries.emplace_back("ppt/slideMasters/slideMaster1.xml",
                       tree("sldMaster", deck.master_tree, "<p:txStyles>" + deck.master_styles + "</p:txStyles>"));
  // Extras join the same list, so omit filters them too.
  for (const auto& e : deck.extra) entries.push_back(e);
  test_support::ZipWriter zip;
  for (const auto& [name, data] : entries) {
    // Matches on the exact entry name.
    if (std::find(deck.omit.begin(), deck.omit.end(), name) != deck.omit.end()) continue;
    zip.add(name, data);
  }
  return zip.finish();
}

// Every shape gets the same cNvPr id 2 and name "s". The placeholder sits inside p:nvPr, and the
// list style is always written, empty by default. Neither argument is escaped.
std::string shape(std::string_view ph, std::string_view paragraphs, std::string_view list_style) {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"s\"/><p:cNvSpPr/><p:nvPr>" + std::string(ph) +
         "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle>" + std::string(list_style) +
         "</a:lstStyle>" + std::string(paragraphs) + "</p:txBody></p:sp>";
}

// Builds one run tagged en-US, with `ppr` placed before it. `text` is not escaped.
std::string para(std::string_view text, std::string_view ppr) {
  return "<a:p>" + std::string(ppr) + "<a:r><a:rPr lang=\"en-US\"/><a:t>" + std::string(text) + "</a:t></a:r></a:p>";
}

kolvex::Expected<converter::Document, converter::ConvertError> read(const test_support::ZipBytes& file) {
  converter::testing::write_fuzz_seed("pptx", "deck-" + std::to_string(file.size()), file);
  return converter::read_pptx(file);
}

std::string markdown(const test_support::ZipBytes& file) {
  auto doc = read(file);
  // On failure the expectation shows the error's debug string and an empty string is returned, so
  // the caller's comparison fails too.
  EXPECT_TRUE(doc) << (doc ? std::string() : doc.error().debug_string());
  if (!doc) return {};
  return converter::render_markdown(*doc);
}

std::string markdown(const Deck& deck) { return markdown(build(deck)); }

}  // namespace pptx_test
