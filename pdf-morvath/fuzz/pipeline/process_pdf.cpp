// The whole document pipeline on arbitrary bytes: loading with repairs,
// classification and the OCR list, the title, then, with stand-in
// extraction and layout answers, the structure tree, content preparation,
// the layout survey and the final checks.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <algorithm>

#include "document/load_with_repairs.h"
#include "pipeline/services.h"
#include "pipeline/process_pdf.h"

namespace {

// One text item per page with text drawn from the input, and running items
// and columns that vary with it, so every stage has work.
class FuzzServices final : public morvath::PdfServices {
 public:
  explicit FuzzServices(kolvex::ByteView bytes) : bytes_(bytes) {}

  morvath::DocumentDecoders load_document_fonts(const morvath::reader::QpdfDocument&) override { return {}; }
  kolvex::Expected<morvath::ExtractionResult, morvath::PdfError> extract_document(
      const morvath::reader::QpdfDocument& document, const morvath::DocumentDecoders&,
      const std::optional<std::set<std::uint32_t>>&, bool) override {
    morvath::ExtractionResult out;
    const std::size_t pages = std::min<std::size_t>(document.page_count(), 64);
    for (std::size_t p = 0; p < pages; ++p) {
      morvath::TextItem item;
      const std::size_t from = (p * 37) % (bytes_.size() + 1);
      item.text.assign(reinterpret_cast<const char*>(bytes_.data()) + from, std::min<std::size_t>(64, bytes_.size() - from));
      item.page = static_cast<std::uint32_t>(p + 1);
      item.x = static_cast<float>(p % 7) * 50;
      item.width = 40;
      out.items.push_back(item);
      out.rects.push_back({item.x, 0, 30, 10, item.page});
      out.segments.push_back({item.x, 0, item.x + 20, 0, item.page});
      if (p % 5 == 3) out.font_check_pages.insert(item.page);
    }
    return out;
  }
  std::vector<bool> mark_running_items(const std::vector<morvath::TextItem>& items, std::uint32_t) override {
    std::vector<bool> flags;
    for (const auto& i : items) flags.push_back(!i.text.empty() && (i.text[0] & 1));
    return flags;
  }
  std::vector<morvath::ColumnRange> detect_column_bounds(const std::vector<morvath::TextItem>& items, std::uint32_t,
                                                         bool) override {
    return std::vector<morvath::ColumnRange>(items.size() % 3, {0, 100});
  }
  std::vector<morvath::ColumnRange> detect_column_split(const std::vector<morvath::TextItem>& items) override {
    if (items.size() % 2 == 0) return {};
    return {{0, 150}, {150, 400}};
  }
  float body_font_size(const std::vector<morvath::TextItem>&) override { return 10; }
  bool item_in_chart_region(const morvath::TextItem& item, const std::vector<morvath::ChartRegion>& regions) override {
    for (const auto& r : regions)
      if (item.x >= r.left() && item.x <= r.right()) return true;
    return false;
  }
  morvath::ChartRegions find_chart_regions(std::map<std::uint32_t, std::vector<morvath::TextItem>> groups,
                                           const std::vector<morvath::PdfRect>&,
                                           const std::vector<morvath::LineSegment>&) override {
    morvath::ChartRegions out;
    for (const auto& [page, _] : groups)
      if (page % 4 == 0) out[page].push_back({0, 0, 60, 60});
    return out;
  }
  std::vector<morvath::DetectedTable> detect_rect_tables(const std::vector<morvath::TextItem>& items,
                                                         const std::vector<morvath::PdfRect>&, std::uint32_t) override {
    return tables(items, true);
  }
  std::vector<morvath::DetectedTable> detect_line_tables(const std::vector<morvath::TextItem>& items,
                                                         const std::vector<morvath::LineSegment>&, std::uint32_t, bool,
                                                         bool) override {
    return tables(items, false);
  }
  std::vector<morvath::DetectedTable> detect_heuristic_tables(const std::vector<morvath::TextItem>& items, float, bool,
                                                              float) override {
    return tables(items, items.size() % 2 == 0);
  }
  std::string assemble_pdf_markdown(std::vector<morvath::TextItem> items, const morvath::markdown::MarkdownOptions&,
                                    const std::vector<morvath::PdfRect>&, const std::vector<morvath::LineSegment>&,
                                    const morvath::MarkdownContext&) override {
    std::string out;
    for (const auto& i : items) out += i.text + "\n";
    return out;
  }

 private:
  static std::vector<morvath::DetectedTable> tables(const std::vector<morvath::TextItem>& items, bool key_value) {
    if (items.empty()) return {};
    morvath::DetectedTable t;
    t.is_key_value_list = key_value;
    return {t};
  }
  kolvex::ByteView bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kolvex::ByteView bytes(data, size);
  auto document = morvath::load_pdf_with_repairs(bytes);
  if (!document) return 0;
  const auto pages = static_cast<std::uint32_t>(std::min<std::size_t>(document->page_count(), UINT32_MAX));
  FuzzServices services(bytes);
  morvath::PdfOptions options;
  options.page_selection = morvath::page_selection::All{};
  (void)morvath::process_pdf(std::move(*document), pages, std::move(options), std::chrono::steady_clock::now(),
                             {.max_decoded_bytes = 1 << 20, .max_document_bytes = 4 << 20}, services);
  return 0;
}
