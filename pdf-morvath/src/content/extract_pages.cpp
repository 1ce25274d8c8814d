#include "content/extract_pages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/background_worker.h"
#include "base/fresh_memory.h"
#include "content/form_fields.h"
#include "content/link_annotations.h"
#include "content/page_box.h"
#include "content/page_interpreter.h"
#include "extract/page_boxes.h"
#include "extract/page_clip.h"
#include "extract/page_result.h"
#include "extract/rule_marks.h"
#include "extract/table_underlines.h"
#include "extract/word_gap.h"
#include "fonts/font_descriptor_style.h"
#include "structure/struct_tables.h"

namespace morvath::content {
namespace {

// Boxes, rules and items of one interpreted page, through the box choice,
// the rule passes and the item clean-up.
PageContent finish_page(PageInterpretation run, std::uint32_t page) {
  PathCollection& paths = run.paths;
  PageBoxes boxes = choose_page_boxes(static_cast<CollectedBoxes>(paths));
  std::vector<TextItem>& items = run.content.items;
  const bool rotated = rotate_vertical_page(items, boxes, paths.line_segments, paths.stroked_segments,
                                            {run.horizontal_shows, run.vertical_shows});
  mark_rule_decorations(items, paths.stroked_segments, boxes.drawn_boxes, page);
  return finish_page_content(std::move(items), std::move(boxes.page_boxes), std::move(paths.line_segments),
                             {run.content.font_check_failed, rotated, run.content.has_invisible_text});
}

// The document's arrays grow page by page to megabytes: doubled onto huge
// pages once large, since their fresh pages cost more than the moves. Moving
// an array holds it twice, so one that must grow is sized for what the pages
// so far (`progress`, the share of the document read) foretell for the whole
// document, at most four times what it needs: an array of like pages moves
// only while small. Untouched capacity costs no memory.
template <typename T>
void append_all(std::vector<T>& to, std::vector<T>& from, double progress = 0) {
  if (from.empty()) return;
  if (to.capacity() - to.size() < from.size()) {
    const std::size_t needed = to.size() + from.size();
    std::size_t target = std::max(needed, 2 * to.capacity());
    if (progress > 0 && progress < 1) {
      const double foretold = static_cast<double>(needed) / progress * 1.05;
      target = std::max(target, static_cast<std::size_t>(std::min(foretold, 4.0 * static_cast<double>(needed))));
    }
    std::vector<T> bigger;
    bigger.reserve(target);
    kolvex::advise_huge_pages(bigger.data(), bigger.capacity() * sizeof(T));
    std::move(to.begin(), to.end(), std::back_inserter(bigger));
    to.swap(bigger);
  }
  std::move(from.begin(), from.end(), std::back_inserter(to));
}

void clear_false_underlines(PageContent& page, std::uint32_t number, const TableDetectors& detectors) {
  if (!has_underline_or_strike(page.items)) return;
  std::vector<DetectedTable> tables;
  if (!page.rects.empty() && detectors.rect_tables) tables = detectors.rect_tables(page.items, page.rects, number);
  if (!page.segments.empty() && detectors.line_tables) {
    std::vector<DetectedTable> more = detectors.line_tables(page.items, page.segments, number);
    tables.insert(tables.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  clear_table_underlines(page.items, tables);
}

// What the document gave for one page: its interpretation, its box and its
// links.
struct ReadPage {
  PageInterpretation run;
  std::optional<PageBox> box;
  std::vector<TextItem> links;
  std::uint32_t number = 0;
};

// A page's items, rules and links, ready to join the document's.
struct FinishedPage {
  PageContent page;
  std::vector<TextItem> links;
  std::optional<float> word_gap_ratio;
  std::uint32_t number = 0;
};

// Everything done to a page once the document has been read for it; none of
// it reads the document, so it may go on beside the next page's reading.
FinishedPage finish_read_page(ReadPage read, const TableDetectors& detectors) {
  FinishedPage done;
  done.number = read.number;
  done.page = finish_page(std::move(read.run), read.number);
  PageContent& page = done.page;
  std::optional<RegionBox> clipped;
  if (!page.rotated && read.box) {
    const PageBox& box = *read.box;
    clipped = clip_to_page_box(page, {box.x_min, box.y_min, box.x_max, box.y_max});
  }
  std::map<std::uint32_t, float> ratios;
  remove_letter_spacing(page.items, read.number, ratios);
  if (const auto found = ratios.find(read.number); found != ratios.end()) done.word_gap_ratio = found->second;
  clear_false_underlines(page, read.number, detectors);
  done.links = std::move(read.links);
  if (clipped) {
    std::erase_if(done.links, [&](const TextItem& l) {
      return !inside_box(*clipped, l.x + l.width * 0.5f, l.y + l.height * 0.5f);
    });
  }
  return done;
}

void add_page(ExtractionResult& result, FinishedPage done, std::size_t page_count) {
  if (done.page.font_check_failed) result.font_check_pages.insert(done.number);
  if (done.word_gap_ratio) result.word_gap_ratios[done.number] = *done.word_gap_ratio;
  const double progress = static_cast<double>(done.number) / static_cast<double>(std::max<std::size_t>(page_count, 1));
  append_all(result.items, done.page.items, progress);
  append_all(result.items, done.links, progress);
  append_all(result.rects, done.page.rects, progress);
  append_all(result.segments, done.page.segments, progress);
}

}  // namespace

kolvex::Expected<ExtractionResult, PdfError> extract_pages(
    const reader::QpdfDocument& document, const DocumentDecoders& decoders,
    const std::optional<std::set<std::uint32_t>>& page_filter, bool include_invisible_text,
    const std::optional<std::set<std::uint32_t>>& strict_pages, const TableDetectors& detectors,
    const ExtractionLimits& limits) {
  ExtractionResult result;
  FontProgramStyleCache styles;
  PageAttributeCache boxes;
  std::uint64_t bytes = 0;
  PageContentReuse reuse;
  const std::size_t count = document.page_count();
  // The last page is finished here while the worker finishes the ones
  // before it; the detectors may keep findings between calls, so two
  // finishing pages take turns with them.
  std::mutex detector_turn;
  TableDetectors taking_turns;
  if (detectors.rect_tables)
    taking_turns.rect_tables = [&](const std::vector<TextItem>& items, const std::vector<PdfRect>& rects,
                                   std::uint32_t page) {
      const std::lock_guard<std::mutex> turn(detector_turn);
      return detectors.rect_tables(items, rects, page);
    };
  if (detectors.line_tables)
    taking_turns.line_tables = [&](const std::vector<TextItem>& items, const std::vector<LineSegment>& segments,
                                   std::uint32_t page) {
      const std::lock_guard<std::mutex> turn(detector_turn);
      return detectors.line_tables(items, segments, page);
    };
  std::size_t last_number = 0;
  for (std::size_t index = count; index > 0 && last_number == 0; --index)
    if (!page_filter || page_filter->contains(static_cast<std::uint32_t>(index))) last_number = index;
  std::optional<ReadPage> last_page;
  // Each page is finished on a second thread while the next one is read;
  // pages join the result in their order, so it is the same either way.
  std::optional<kolvex::BackgroundWorker> worker;
  if (count > 1 && std::thread::hardware_concurrency() != 1) worker.emplace();
  // Pages still being finished, oldest first. The next page is read
  // without waiting for them, up to a few: one page slow to finish (a big
  // table, say) then costs no reading time.
  constexpr std::size_t most_pending = 4;
  std::deque<std::future<FinishedPage>> pending;
  const auto take_finished = [&](std::size_t keep) {
    while (pending.size() > keep ||
           (!pending.empty() && pending.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
      add_page(result, pending.front().get(), count);
      pending.pop_front();
    }
  };
  for (std::size_t index = 0; index < count; ++index) {
    const auto number = static_cast<std::uint32_t>(index + 1);
    if (page_filter && !page_filter->contains(number)) continue;
    auto run = interpret_page_content(document, index, decoders, styles, include_invisible_text,
                                      limits.max_entry_bytes, bytes, &reuse);
    // Every page may draw the same huge stream: the document's work is
    // bounded as a whole.
    if (bytes > limits.max_document_bytes)
      return kolvex::unexpected(PdfError(pdf_errors::ResourceLimit{
          "max_total_bytes", "the content of the document's pages and forms passes the limit"}));
    if (!run) {
      if (!strict_pages || strict_pages->contains(number)) return kolvex::unexpected(std::move(run).error());
      continue;
    }
    ReadPage read{std::move(*run), find_page_box(document, index, boxes), page_link_items(document.page(index), number),
                  number};
    if (worker && number == last_number) {
      last_page = std::move(read);
    } else if (worker) {
      take_finished(most_pending - 1);
      pending.push_back(worker->run([&taking_turns, read = std::move(read)]() mutable {
        return finish_read_page(std::move(read), taking_turns);
      }));
    } else {
      add_page(result, finish_read_page(std::move(read), detectors), count);
    }
  }
  std::optional<FinishedPage> last;
  if (last_page) last = finish_read_page(std::move(*last_page), taking_turns);
  take_finished(0);
  if (last) add_page(result, std::move(*last), count);
  if (!page_filter || !page_filter->empty()) {
    std::vector<TextItem> fields =
        collect_document_form_fields(document, structure::build_page_number_map(document), page_filter);
    append_all(result.items, fields);
  }
  return result;
}

}  // namespace morvath::content
