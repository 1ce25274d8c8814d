/*
 * Builds small PDFs of pages of chosen kinds, and a one-page form. page_kinds_pdf gives each page
 * its own content stream, while every page with resources shares one Helvetica font and one scan
 * image. form_page_pdf draws a gray box, optionally over the scan, and adds two text fields that
 * are each a widget and a top-level field.
 */
#include "support/page_kinds_pdf.h"

#include "support/pdf_writer.h"

namespace morvath::testing {
namespace {

std::string ref(int n) { return std::to_string(n) + " 0 R"; }

std::string text_run(int ops, bool invisible) {
  // Render mode 3 neither fills nor strokes, so this text shows nothing, as on a scan with a text
  // layer.
  std::string out = invisible ? "BT /F1 10 Tf 3 Tr " : "BT /F1 10 Tf ";
  for (int i = 0; i < ops; ++i) out += "(The quick brown fox " + std::to_string(i) + ") Tj ";
  return out + "ET ";
}

}  // namespace

std::string page_kinds_pdf(const std::vector<PageKind>& kinds, const std::string& info, bool info_by_reference) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  // Declares a 2480 by 3508 one-bit gray image whose stream is empty.
  const int scan =
      w.add_stream("/Type/XObject/Subtype/Image/Width 2480/Height 3508/ColorSpace/DeviceGray/BitsPerComponent 1", "");
  std::string kids;
  for (PageKind kind : kinds) {
    std::string content;
    switch (kind) {
      case PageKind::Text:
        content = text_run(40, false);
        break;
      case PageKind::Scan:
        content = "q 612 0 0 792 0 0 cm /Im Do Q";
        break;
      case PageKind::OcredScan:
        content = "q 612 0 0 792 0 0 cm /Im Do Q " + text_run(20, true);
        break;
      case PageKind::Vector:
        // Two strings are shown without a Tf, then 1500 moveto operators build a path that is
        // never painted.
        content = "BT (ab) Tj (ab) Tj ET ";
        for (int i = 0; i < 1500; ++i) content += "1 2 m ";
        break;
      case PageKind::Empty:
        break;
    }
    const int stream = w.add_stream("", content);
    // Empty pages get no resources dictionary at all.
    const std::string resources =
        kind == PageKind::Empty ? "" : "/Resources<</Font<</F1 " + ref(font) + ">>/XObject<</Im " + ref(scan) + ">>>>";
    const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) +
                           resources + ">>");
    kids += ref(page) + " ";
  }
  w.set(tree, "<</Type/Pages/Count " + std::to_string(kinds.size()) + "/Kids[" + kids + "]>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  std::string trailer;
  // An empty info adds no /Info key; otherwise it goes in either as a reference to a new object or
  // inline in the trailer.
  if (!info.empty()) trailer = "/Info " + (info_by_reference ? ref(w.add(info)) : info);
  return w.finish(catalog, trailer);
}

std::string form_page_pdf(bool scan, const std::string& name, const std::string& city) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int page = w.reserve();
  // 0 is never referenced, because the resources name the image only when scan is true.
  const int image = scan ? w.add_stream(
                                "/Type/XObject/Subtype/Image/Width 2480/Height 3508/ColorSpace/DeviceGray/BitsPerComponent 1",
                                "")
                          : 0;
  const std::string rectangle = "0.9 g 72 600 468 120 re f";
  const int stream = w.add_stream("", scan ? "q 612 0 0 792 0 0 cm /Im Do Q " + rectangle : rectangle);
  // Each field is 300 wide and 20 tall up to `top`, so name spans y 680 to 700 and city 640 to
  // 660, both inside the gray rectangle from 600 to 720.
  const auto field = [&](const std::string& partial, const std::string& value, int top) {
    return w.add("<</Type/Annot/Subtype/Widget/FT/Tx/T(" + partial + ")/V(" + value + ")/Rect[100 " +
                 std::to_string(top - 20) + " 400 " + std::to_string(top) + "]/P " + ref(page) + ">>");
  };
  const int name_field = field("name", name, 700);
  const int city_field = field("city", city, 660);
  const std::string resources = scan ? "/Resources<</XObject<</Im " + ref(image) + ">>>>" : "";
  w.set(page, "<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(stream) + resources +
                  "/Annots[" + ref(name_field) + " " + ref(city_field) + "]>>");
  w.set(tree, "<</Type/Pages/Count 1/Kids[" + ref(page) + "]>>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + "/AcroForm<</Fields[" + ref(name_field) + " " +
                     ref(city_field) + "]>>>>");
  return w.finish(catalog);
}

}  // namespace morvath::testing
