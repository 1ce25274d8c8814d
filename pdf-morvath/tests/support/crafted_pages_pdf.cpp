#include "support/crafted_pages_pdf.h"

#include <cstdio>
#include <vector>

#include "support/content_pdf.h"
#include "support/pdf_writer.h"

namespace morvath::testing {
namespace {

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  return buffer;
}

// `pages` pages of `width` x `height` points, all drawing `stream`.
std::string pages_pdf(const std::string& stream_dict, const std::string& stream, std::size_t pages, int width,
                      int height) {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += "500 ";
  const int font =
      w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/FirstChar 32/LastChar 126/Widths[" + widths + "]>>");
  const int content = w.add_stream(stream_dict, stream);
  const std::string box = "[0 0 " + std::to_string(width) + " " + std::to_string(height) + "]";
  std::string kids;
  for (std::size_t i = 0; i < pages; ++i) {
    const int page = w.add("<</Type/Page/Parent " + ref(tree) + "/MediaBox" + box + "/Contents " + ref(content) +
                           "/Resources<</Font<</F1 " + ref(font) + ">>>>>>");
    kids += ref(page) + " ";
  }
  w.set(tree, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages) + ">>");
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + ">>");
  return w.finish(catalog);
}

}  // namespace

std::string big_boxes_pdf(std::size_t count, int size) {
  std::string content;
  const std::string side = std::to_string(size);
  for (std::size_t i = 0; i < count; ++i)
    content += std::to_string(i % 141 * 5) + " " + std::to_string(i / 141 * 5) + " " + side + " " + side + " re f\n";
  // Enough distinct letters that the page counts as text, not drawing.
  content += "BT /F1 10 Tf 72 700 Td (The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ) Tj ET\n";
  return pages_pdf("", content, 1, 612, 792);
}

std::string box_field_numbers_pdf(std::size_t numbers) {
  std::string content;
  for (const int left : {50, 350})
    for (int row = 0; row < 6; ++row)
      for (int column = 0; column < 6; ++column)
        content += std::to_string(left + column * 40) + " " + std::to_string(500 + row * 15) + " 40 15 re S\n";
  std::string text;
  for (std::size_t i = 0; i < numbers; ++i) {
    if (i != 0) text += ' ';
    text += std::to_string(i % 1000);
  }
  content += "BT /F1 8 Tf 52 585 Td (" + text + ") Tj ET\n";
  return pages_pdf("", content, 1, 612, 792);
}

std::string two_column_lines_pdf(std::size_t pages, std::size_t lines) {
  const std::size_t top = 12 * lines + 20;
  std::string content = "BT /F1 10 Tf\n";
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string y = std::to_string(top - 12 * i);
    const std::string n = std::to_string(i);
    content += "1 0 0 1 72 " + y + " Tm (left " + n + ") Tj 1 0 0 1 340 " + y + " Tm (right " + n + ") Tj\n";
  }
  content += "ET\n";
  return pages_pdf("/Filter/FlateDecode", deflate(content), pages, 612, static_cast<int>(top + 20));
}

std::string filled_rule_grid_pdf(int cells, int width) {
  const double step = static_cast<double>(width) / cells;
  const double bottom = 100;
  std::string content;
  for (int i = 0; i <= cells; ++i) {
    const double at = i * step;
    content += number(at) + " " + number(bottom) + " 0.2 " + std::to_string(width) + " re f\n";
    content += "0 " + number(bottom + at) + " " + std::to_string(width) + " 0.2 re f\n";
  }
  content += "BT /F1 " + number(step * 0.6) + " Tf\n";
  for (int row = 0; row < cells; ++row)
    for (int column = 0; column < cells; ++column)
      content += "1 0 0 1 " + number(column * step + 0.3) + " " + number(bottom + width - (row + 1) * step + 0.4) +
                 " Tm (" + std::to_string((row * cells + column) % 10) + ") Tj\n";
  content += "ET\n";
  return pages_pdf("", content, 1, width, width + 200);
}

}  // namespace morvath::testing
