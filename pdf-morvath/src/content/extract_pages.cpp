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
#include <variant>

#include "base/background_worker.h"
#include "content/content_resources.h"
#include "content/form_fields.h"
#include "content/link_annotations.h"
#include "content/page_box.h"
#include "content/page_interpreter.h"
#include "content/shared_pages.h"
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

// The document's arrays grow page by page to megabytes. Moving an array
// holds it twice, so one that must grow is sized for what the pages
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

}  // namespace

PdfError content_past_budget() {
  return PdfError(pdf_errors::ResourceLimit{"max_total_bytes",
                                            "the content of the document's pages and forms passes the limit"});
}

std::uint64_t pages_content_at_least(const reader::QpdfDocument& document, std::size_t first,
                                     const std::optional<std::set<std::uint32_t>>& page_filter,
                                     std::uint64_t max_entry_bytes, std::uint64_t room) {
  std::uint64_t total = 0;
  std::vector<reader::ObjectId> last_ids;
  std::uint64_t last_charge = 0;
  for (std::size_t later = first; later < document.page_count() && total <= room; ++later) {
    if (page_filter && !page_filter->contains(static_cast<std::uint32_t>(later + 1))) continue;
    std::vector<reader::ObjectId> ids = document.page_content_ids(later);
    // Runs of pages drawing the same streams are common: measured once.
    if (ids.empty() || ids != last_ids) {
      last_charge = 0;
      // A page whose content fails to read charges nothing.
      count_page_content_bytes(document, later, max_entry_bytes, last_charge);
      last_ids = std::move(ids);
    }
    add_bytes(total, last_charge);
  }
  return total;
}

namespace {

void add_page(ExtractionResult& result, FinishedPage done, std::size_t page_count) {
  if (done.page.font_check_failed) result.font_check_pages.insert(done.number);
  if (done.word_gap_ratio) result.word_gap_ratios[done.number] = *done.word_gap_ratio;
  const double progress = static_cast<double>(done.number) / static_cast<double>(std::max<std::size_t>(page_count, 1));
  append_all(result.items, done.page.items, progress);
  append_all(result.items, done.links, progress);
  append_all(result.rects, done.page.rects, progress);
  append_all(result.segments, done.page.segments, progress);
}

// The output's limit, passed by `what`.
PdfError items_over(const std::string& what) {
  return PdfError(pdf_errors::ResourceLimit{"max_output_bytes", what + " pass the limit of the output"});
}

// The limit a page's items passed, by its name: the items one page may
// hold, or the output's (`what`, the page's number following).
PdfError items_passed(const ItemBudget& items, std::uint32_t number, const char* what) {
  if (items.page_full)
    return PdfError(pdf_errors::ResourceLimit{"max_page_items", "page " + std::to_string(number) +
                                                                    " holds more text items than the limit of " +
                                                                    std::to_string(items.max_page_items)});
  return items_over(what + std::to_string(number));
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
  ItemBudget items;
  items.max_bytes = limits.max_item_bytes;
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
  const std::size_t pages_in_filter = page_filter ? page_filter->size() : count;
  std::size_t pages_read = 0;
  SharedContentPages sharing;
  std::vector<std::uint64_t> last_keys;
  std::uint64_t last_item_bytes = 0;
  bool looked_ahead = false;
  const std::uint64_t heavy_page = std::max<std::uint64_t>(limits.max_document_bytes / 1024, 1);
  // Each page is finished on a second thread while the next one is read;
  // pages join the result in their order, so it is the same either way.
  std::optional<kolvex::BackgroundWorker> worker;
  if (count > 1 && std::thread::hardware_concurrency() != 1) worker.emplace();
  // Pages still being finished, oldest first, in batches. The next page is
  // read without waiting for them, up to a few batches: one page slow to
  // finish (a big table, say) then costs no reading time.
  constexpr std::size_t most_pending = 4;
  // A batch's finished pages, and its storage back for a later batch: a
  // fresh block per batch is large enough to make the allocator sort all
  // its small free blocks each time.
  struct FinishedBatch {
    std::vector<FinishedPage> pages;
    std::vector<ReadPage> storage;
  };
  std::deque<std::future<FinishedBatch>> pending;
  std::vector<std::vector<ReadPage>> spare_storage;
  const auto take_finished = [&](std::size_t keep) {
    while (pending.size() > keep ||
           (!pending.empty() && pending.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
      FinishedBatch finished = pending.front().get();
      pending.pop_front();
      for (FinishedPage& done : finished.pages) add_page(result, std::move(done), count);
      spare_storage.push_back(std::move(finished.storage));
    }
  };
  // Small pages go to the worker a few dozen at a time: handing over each
  // alone costs more than finishing it when a document has very many.
  constexpr std::size_t batch_pages = 32;
  constexpr std::size_t batch_items = 2000;
  std::vector<ReadPage> batch;
  if (worker) batch.reserve(batch_pages);
  std::size_t batch_weight = 0;
  const auto hand_over = [&] {
    if (batch.empty()) return;
    take_finished(most_pending - 1);
    pending.push_back(worker->run([&taking_turns, pages = std::move(batch)]() mutable {
      FinishedBatch done;
      done.pages.reserve(pages.size());
      for (ReadPage& read : pages) done.pages.push_back(finish_read_page(std::move(read), taking_turns));
      pages.clear();
      done.storage = std::move(pages);
      return done;
    }));
    batch = {};
    if (!spare_storage.empty()) {
      batch = std::move(spare_storage.back());
      spare_storage.pop_back();
    }
    // Sized once: a batch grown page by page moves its pages several times.
    batch.reserve(batch_pages);
    batch_weight = 0;
  };
  for (std::size_t index = 0; index < count; ++index) {
    const auto number = static_cast<std::uint32_t>(index + 1);
    if (page_filter && !page_filter->contains(number)) continue;
    const std::uint64_t bytes_before = bytes;
    const std::uint64_t items_before = items.bytes;
    auto run = interpret_page_content(document, index, decoders, styles, include_invisible_text,
                                      limits.max_entry_bytes, bytes, &reuse, &items);
    if (items.exhausted) return kolvex::unexpected(items_passed(items, number, "the text items of page "));
    // Every page may draw the same huge stream: the document's work is
    // bounded as a whole.
    if (bytes > limits.max_document_bytes)
      return kolvex::unexpected(content_past_budget());
    if (!run) {
      // A limit ends the document whatever the page.
      if (!strict_pages || strict_pages->contains(number) ||
          std::holds_alternative<pdf_errors::ResourceLimit>(run.error()))
        return kolvex::unexpected(std::move(run).error());
      continue;
    }
    // A heavy page, or much read already: the content still ahead is
    // measured once, a decode being far cheaper than reading it, so a
    // document whose pages will pass the budget meets it now.
    if (!looked_ahead && (bytes - bytes_before >= heavy_page || bytes >= limits.max_document_bytes / 4)) {
      looked_ahead = true;
      const std::uint64_t room = limits.max_document_bytes - bytes;
      if (pages_content_at_least(document, index + 1, page_filter, limits.max_entry_bytes, room) > room)
        return kolvex::unexpected(content_past_budget());
    }
    // Each later page drawing the same streams will count their bytes
    // again: a document whose pages will pass the budget so meets it now,
    // not after reading them all.
    ++pages_read;
    // Whether the pages still to read, and those of them that `repeat`
    // counts, pass `room` at `per_page` each.
    const auto later_pages_pass = [&](std::uint64_t room, std::uint64_t per_page, auto repeat) {
      const std::size_t left = pages_in_filter > pages_read ? pages_in_filter - pages_read : 0;
      return left > room / per_page && (sharing.*repeat)(document, index, page_filter, reuse.keys) > room / per_page;
    };
    if (!reuse.keys.empty() && reuse.bytes > 0 &&
        later_pages_pass(limits.max_document_bytes - bytes, reuse.bytes, &SharedContentPages::after))
      return kolvex::unexpected(content_past_budget());
    // Two pages in a row that draw the same streams into the same items
    // foretell the pages after them that draw those streams with the same
    // fonts and XObjects: a document whose items will pass the budget so
    // meets it now, not pages later with their items held.
    const std::uint64_t page_item_bytes = items.bytes - items_before;
    if (page_item_bytes > 0 && page_item_bytes == last_item_bytes && !reuse.keys.empty() && reuse.keys == last_keys &&
        later_pages_pass(items.max_bytes - items.bytes, page_item_bytes, &SharedContentPages::same_items_after))
      return kolvex::unexpected(
          items_over("the text items of the pages drawing the content of page " + std::to_string(number)));
    last_item_bytes = page_item_bytes;
    if (reuse.keys != last_keys) last_keys = reuse.keys;
    ReadPage read{std::move(*run), find_page_box(document, index, boxes),
                  page_link_items(document.page(index), number, &items), number};
    if (items.exhausted) return kolvex::unexpected(items_passed(items, number, "the links of page "));
    if (worker && number == last_number) {
      last_page = std::move(read);
    } else if (worker) {
      const PageInterpretation& run = read.run;
      batch_weight += 1 + run.content.items.size() + run.paths.stroked_segments.size() + run.paths.line_segments.size();
      batch.push_back(std::move(read));
      if (batch.size() >= batch_pages || batch_weight >= batch_items) hand_over();
    } else {
      add_page(result, finish_read_page(std::move(read), detectors), count);
    }
  }
  if (worker) hand_over();
  std::optional<FinishedPage> last;
  if (last_page) last = finish_read_page(std::move(*last_page), taking_turns);
  take_finished(0);
  if (last) add_page(result, std::move(*last), count);
  if (!page_filter || !page_filter->empty()) {
    items.start_page();
    std::vector<TextItem> fields =
        collect_document_form_fields(document, structure::build_page_number_map(document), page_filter, items);
    if (items.exhausted) return kolvex::unexpected(items_over("the form fields"));
    append_all(result.items, fields);
  }
  return result;
}

}  // namespace morvath::content
