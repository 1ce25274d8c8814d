#include "content/page_interpreter.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "content/content_comments.h"
#include "content/content_resources.h"
#include "content/content_tokenizer.h"
#include "content/drawn_spaces.h"
#include "content/form_interpreter.h"
#include "content/text_showing.h"
#include "content/text_state.h"
#include "fonts/decoded_text_cleanup.h"
#include "fonts/page_font_set.h"
#include "structure/text_string.h"

namespace morvath::content {

namespace {

struct GraphicsState {
  TextState text;
  Matrix ctm;
  std::int32_t render_mode = 0;
  float line_width = 1;
  float rise = 0;
};

struct MarkedContentEntry {
  std::optional<std::int64_t> mcid;
  std::optional<std::string> actual_text;
  // The entry's own MCID, else the nearest enclosing one's.
  std::optional<std::int64_t> nearest_mcid;
  // Entries with ActualText from the bottom of the stack up to this one.
  std::uint64_t actual_text_entries = 0;
};

struct TextPosition {
  Matrix matrix;
  float rise = 0;
};

void increment(std::uint32_t& count) {
  if (count < std::numeric_limits<std::uint32_t>::max()) ++count;
}

class PageLoop {
 public:
  PageLoop(const PageRun& run, const PreparedFonts& fonts, const XObjectDirectory& xobjects,
           const OperationList& list, bool include_invisible)
      : run_(run), fonts_(fonts), xobjects_(xobjects), list_(list), include_invisible_(include_invisible) {
    state_.text.font = no_font();
  }

  PageInterpretation execute() {
    reserve_items();
    for (std::size_t i = 0; i < list_.size() && !run_.out_of_items(); ++i) step(list_[i]);
    out_.paths = paths_.take();
    return std::move(out_);
  }

 private:
  const Operand* arg(const Operation& op, std::size_t i) const {
    return i < op.operand_count ? &list_.operand(op, i) : nullptr;
  }
  float number_or(const Operation& op, std::size_t i, float fallback) const {
    float v = fallback;
    if (const Operand* o = arg(op, i); o && o->number(v)) return v;
    return fallback;
  }

  // Most shows give one item: the list is sized once (up to a bound), so
  // a crowded page's items are not moved again each time it grows.
  void reserve_items() {
    constexpr std::size_t most = std::size_t{1} << 20;
    std::size_t shows = 0;
    for (std::size_t i = 0; i < list_.size() && shows < most; ++i) {
      switch (operator_key(list_.name(list_[i]))) {
        case operator_key("Tj"):
        case operator_key("TJ"):
        case operator_key("'"):
        case operator_key("\""):
          ++shows;
          break;
        default:
          break;
      }
    }
    out_.content.items.reserve(shows);
  }

  const FontFacts& facts() const {
    static const FontFacts none;
    return state_.text.font->facts ? *state_.text.font->facts : none;
  }

  bool pending() const { return !marked_.empty() && marked_.back().actual_text_entries > 0; }

  std::optional<std::int64_t> nearest_mcid() const {
    return marked_.empty() ? std::nullopt : marked_.back().nearest_mcid;
  }

  void next_line() { cursor_.next_line(state_.text.leading, state_.text.font_size); }

  void advance(float w) { cursor_.advance(w); }

  Matrix raised(Matrix m, float rise) const {
    if (rise != 0) {
      m.e += rise * m.c;
      m.f += rise * m.d;
    }
    return m;
  }

  float effective_size(const Matrix& m) const {
    float size = matrix_scale(m) * state_.text.font_size;
    if (facts().type3_scale) size *= *facts().type3_scale;
    return size;
  }

  void count_orientation(const Matrix& m) {
    if (std::fabs(m.a) >= std::fabs(m.b))
      increment(out_.horizontal_shows);
    else
      increment(out_.vertical_shows);
  }

  void capture_first_string() {
    if (span_first_) return;
    span_first_ = TextPosition{cursor_.text, state_.rise};
  }

  TextItem make_item(std::string text, const Matrix& m, float width, float size, std::optional<std::int64_t> mcid,
                     std::optional<float> first_word = std::nullopt) const {
    TextItem item;
    item.mcid = mcid;
    item.text = clean_decoded_text(std::move(text));
    item.font = state_.text.font->item_name;
    item.kind = ItemKind::text();
    item.x = m.e;
    item.y = m.f;
    item.width = width;
    if (first_word) item.first_word_width = std::fabs(*first_word);
    item.height = size;
    item.font_size = size;
    item.page = run_.page;
    item.is_bold = state_.text.font->bold;
    item.is_italic = state_.text.font->italic;
    return item;
  }

  bool invisible() const { return state_.render_mode == 3 && !include_invisible_; }

  // Tj, ' and ": `counts_blank` tells whether a blank string still counts
  // for the orientation (Tj) or not (' and ").
  void show(const Operand& s, bool counts_blank) {
    const FontFacts& f = facts();
    const bool is_string = s.kind == OperandKind::String;
    const std::string_view bytes = list_.bytes(s);
    std::optional<float> w;
    if (f.metrics && is_string)
      w = string_advance_width(bytes, *f.metrics, f.byte_widths.get(), state_.text.font_size, state_.text.char_spacing, state_.text.word_spacing);
    if (pending()) {
      capture_first_string();
      if (!counts_blank && invisible() && is_string && !bytes.empty()) out_.content.has_invisible_text = true;
    } else if (invisible()) {
      if (is_string && !bytes.empty()) out_.content.has_invisible_text = true;
    } else {
      if (!is_string) return;
      auto text = decode_in_reading_order(run_, fonts_, *state_.text.font, bytes);
      if (!text) return;
      const Matrix m = multiply_matrix(raised(cursor_.text, state_.rise), state_.ctm);
      const float size = effective_size(m);
      const bool blank = is_blank(*text);
      if (counts_blank || !blank) count_orientation(m);
      const float scale = cursor_.text.a * state_.ctm.a + cursor_.text.b * state_.ctm.c;
      const float dx = w ? *w * scale : 0.0F;
      if (blank && !text->empty()) {
        spaces_.shown(m.e, m.e + dx, m.f, size);
      } else if (!blank && run_.charge_item(text->size())) {
        std::optional<float> first_word;
        if (w)
          if (const auto a = first_word_advance(f, bytes, *text, *w, state_.text.font_size, state_.text.char_spacing,
                                                state_.text.word_spacing))
            first_word = *a * scale;
        out_.content.items.push_back(make_item(std::move(*text), m, std::fabs(dx), size, nearest_mcid(), first_word));
        spaces_.made(out_.content.items);
      }
    }
    if (w) advance(*w);
  }

  void show_array(const Operand& array) {
    const FontFacts& f = facts();
    const bool hidden = invisible();
    const bool skip = hidden || pending();
    if (pending()) capture_first_string();
    TjPieces pieces = split_tj(run_, list_, array, f, state_.text.font_size, state_.text.char_spacing, state_.text.word_spacing, skip,
                               [&](std::string_view bytes) { return decode_string(run_, fonts_, *state_.text.font, bytes); });
    if (hidden && pieces.has_bytes) out_.content.has_invisible_text = true;
    put_pieces_in_reading_order(run_, fonts_, *state_.text.font, list_, array, pieces);
    if (!pieces.pieces.empty()) {
      const Matrix m = multiply_matrix(cursor_.text, state_.ctm);
      count_orientation(m);
      const float size = effective_size(m);
      const float scale = cursor_.text.a * state_.ctm.a + cursor_.text.b * state_.ctm.c;
      for (TjPiece& piece : pieces.pieces) {
        Matrix at = cursor_.text;
        at.e = cursor_.text.a * piece.start + cursor_.text.e;
        at.f = cursor_.text.b * piece.start + cursor_.text.f;
        const Matrix pm = multiply_matrix(raised(at, state_.rise), state_.ctm);
        const float width = f.metrics ? std::fabs((piece.end - piece.start) * scale) : 0.0F;
        const std::optional<float> first_word =
            piece.first_word ? std::optional<float>(*piece.first_word * scale) : std::nullopt;
        out_.content.items.push_back(make_item(std::move(piece.text), pm, width, size, nearest_mcid(), first_word));
        spaces_.made(out_.content.items);
      }
    } else if (pieces.only_space && !skip) {
      const Matrix m = multiply_matrix(raised(cursor_.text, state_.rise), state_.ctm);
      const float scale = cursor_.text.a * state_.ctm.a + cursor_.text.b * state_.ctm.c;
      spaces_.shown(m.e, m.e + (f.metrics ? pieces.position * scale : 0.0F), m.f, effective_size(m));
    }
    if (f.metrics) advance(pieces.position);
  }

  void begin_marked(const Operation& op, bool with_properties) {
    MarkedContentEntry entry;
    if (with_properties && op.operand_count >= 2) {
      const Operand& props = *arg(op, 1);
      if (props.kind == OperandKind::Dictionary) {
        if (const Operand* mcid = list_.find(props, "MCID"); mcid && mcid->kind == OperandKind::Integer)
          entry.mcid = mcid->integer;
        if (const Operand* at = list_.find(props, "ActualText"); at && at->kind == OperandKind::String)
          entry.actual_text = structure::decode_pdf_text_string(list_.bytes(*at));
      }
    }
    entry.nearest_mcid = entry.mcid ? entry.mcid : nearest_mcid();
    entry.actual_text_entries = (marked_.empty() ? 0 : marked_.back().actual_text_entries) + (entry.actual_text ? 1 : 0);
    if (entry.actual_text) {
      span_open_ = true;
      span_start_ = TextPosition{cursor_.text, state_.rise};
      span_first_.reset();
    }
    marked_.push_back(std::move(entry));
  }

  void end_marked() {
    if (marked_.empty()) return;
    MarkedContentEntry entry = std::move(marked_.back());
    marked_.pop_back();
    if (!entry.actual_text) return;
    if (span_open_) {
      const TextPosition& from = span_first_ ? *span_first_ : span_start_;
      const Matrix m = multiply_matrix(raised(from.matrix, from.rise), state_.ctm);
      count_orientation(m);
      const float size = effective_size(m);
      if (!is_blank(*entry.actual_text) && run_.charge_item(entry.actual_text->size())) {
        // The distance the text matrix moved, taken to page space once.
        const float de = cursor_.text.e - from.matrix.e, df = cursor_.text.f - from.matrix.f;
        const float width = std::fabs(de * state_.ctm.a + df * state_.ctm.c);
        const std::optional<std::int64_t> mcid = entry.mcid ? entry.mcid : nearest_mcid();
        out_.content.items.push_back(make_item(std::move(*entry.actual_text), m, width, size, mcid));
        spaces_.interrupt();
      }
    }
    span_open_ = false;
    span_first_.reset();
  }

  void draw(const Operation& op) {
    const Operand* o = arg(op, 0);
    if (o == nullptr || o->kind != OperandKind::Name) return;
    const std::string name = kolvex::sanitize_utf8(list_.bytes(*o));
    const auto found = xobjects_.find(name);
    if (found == xobjects_.end()) return;
    spaces_.interrupt();
    if (found->second.is_form) {
      std::vector<TextItem> items = interpret_form_xobject(run_, found->second.object_id, state_.ctm, 0);
      auto& all = out_.content.items;
      all.insert(all.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
      return;
    }
    if (!run_.charge_item(name.size())) return;
    const UnitBox box = transform_unit_square(state_.ctm);
    TextItem item;
    item.mcid = nearest_mcid();
    item.text = "[Image: " + name + "]";
    item.kind = ItemKind::image();
    item.x = box.x;
    item.y = box.y;
    item.width = box.width;
    item.height = box.height;
    item.page = run_.page;
    out_.content.items.push_back(std::move(item));
  }

  void path(const Operation& op, std::string_view name) {
    std::vector<float>& numbers = path_numbers_;
    numbers.clear();
    // No path operator reads more than four operands.
    for (std::size_t i = 0; i < op.operand_count && i < 4; ++i) numbers.push_back(number_or(op, i, 0));
    paths_.apply(name, numbers, state_.ctm, state_.line_width, run_.page);
  }

  void step(const Operation& op) {
    const std::string_view name = list_.name(op);
    const std::size_t n = op.operand_count;
    switch (operator_key(name)) {
      case operator_key("cm"): {
        if (n < 6) return;
        state_.ctm = multiply_matrix(cm_matrix(list_, op, 1), state_.ctm);
        return;
      }
      case operator_key("q"):
        saved_.push_back(state_);
        return;
      case operator_key("Q"):
        if (saved_.empty()) return;
        state_ = std::move(saved_.back());
        saved_.pop_back();
        return;
      case operator_key("BT"):
        apply_text_operator(name, list_, op, fonts_, {state_.text, cursor_, in_text_}, std::nullopt);
        state_.render_mode = 0;
        return;
      case operator_key("Ts"):
        if (n >= 1) state_.rise = number_or(op, 0, state_.rise);
        return;
      case operator_key("Tr"): {
        float v = 0;
        if (n >= 1 && arg(op, 0)->number(v)) state_.render_mode = kolvex::saturating_cast<std::int32_t>(v);
        return;
      }
      case operator_key("Tj"):
        if (n >= 1 && in_text_) show(*arg(op, 0), true);
        return;
      case operator_key("'"):
        next_line();
        if (n >= 1) show(*arg(op, 0), false);
        return;
      case operator_key("\""):
        // Shown as ' with the spacing of its first two operands, so that its
        // text is not lost.
        if (n >= 3) {
          state_.text.word_spacing = number_or(op, 0, state_.text.word_spacing);
          state_.text.char_spacing = number_or(op, 1, state_.text.char_spacing);
        }
        next_line();
        if (n >= 1) show(*arg(op, n - 1), false);
        return;
      case operator_key("TJ"):
        if (n >= 1 && in_text_ && arg(op, 0)->kind == OperandKind::Array) show_array(*arg(op, 0));
        return;
      case operator_key("Do"):
        if (n >= 1) draw(op);
        return;
      case operator_key("BMC"):
        begin_marked(op, false);
        return;
      case operator_key("BDC"):
        begin_marked(op, true);
        return;
      case operator_key("EMC"):
        end_marked();
        return;
      case operator_key("w"):
        if (n >= 1) state_.line_width = number_or(op, 0, state_.line_width);
        return;
      default:
        if (apply_text_operator(name, list_, op, fonts_, {state_.text, cursor_, in_text_}, std::nullopt)) return;
        if (PathCollector::handles(name)) path(op, name);
        return;
    }
  }

  const PageRun& run_;
  const PreparedFonts& fonts_;
  const XObjectDirectory& xobjects_;
  const OperationList& list_;
  bool include_invisible_;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  TextCursor cursor_;
  bool in_text_ = false;
  std::vector<MarkedContentEntry> marked_;
  bool span_open_ = false;
  TextPosition span_start_;
  std::optional<TextPosition> span_first_;
  PathCollector paths_;
  std::vector<float> path_numbers_;
  DrawnSpaces spaces_;
  PageInterpretation out_;
};

// Forms kept from page to page hold at most this much content.
constexpr std::uint64_t max_carried_form_bytes = std::uint64_t{16} << 20;

// Names with the ids of their font objects; nothing when a font is written
// in place (it has no identity to compare).
std::optional<std::vector<std::pair<std::string, std::uint64_t>>> font_set_keys(const FontSet& set) {
  std::vector<std::pair<std::string, std::uint64_t>> keys;
  keys.reserve(set.size());
  for (const auto& [name, font] : set) {
    const auto id = font.id();
    if (!id) return std::nullopt;
    keys.emplace_back(name, reader::object_key(*id));
  }
  return keys;
}

// The fonts of a page depend only on its font objects: a page naming the
// same ones as the last page takes the last page's.
std::shared_ptr<const PreparedFonts> page_fonts(const reader::QpdfDocument& document, std::size_t page_index,
                                                const DocumentDecoders& decoders, FontProgramStyleCache& style_cache,
                                                std::uint64_t max_entry_bytes, PageContentReuse* reuse) {
  const FontSet set = page_font_set(document, page_index);
  auto keys = reuse != nullptr ? font_set_keys(set) : std::nullopt;
  if (keys && reuse->fonts && *keys == reuse->font_keys) return reuse->fonts;
  auto fonts = std::make_shared<const PreparedFonts>(prepare_resource_fonts(
      document, set, decoders, style_cache, max_entry_bytes, reuse != nullptr ? &reuse->font_cache : nullptr));
  if (reuse != nullptr) {
    reuse->fonts = keys ? fonts : nullptr;
    reuse->font_keys = keys ? std::move(*keys) : std::vector<std::pair<std::string, std::uint64_t>>{};
  }
  return fonts;
}

std::uint64_t form_bytes(const FormCache& forms) {
  std::uint64_t total = 0;
  for (const auto& [key, form] : forms) add_bytes(total, form->content_bytes);
  return total;
}

PageInterpretation interpret_operations(const reader::QpdfDocument& document, std::size_t page_index,
                                        const OperationList& operations, const DocumentDecoders& decoders,
                                        FontProgramStyleCache& style_cache, bool include_invisible_text,
                                        std::uint64_t max_entry_bytes, std::uint64_t& bytes_counter,
                                        PageContentReuse* reuse = nullptr, ItemBudget* items = nullptr) {
  if (items != nullptr) items->start_page();
  const std::shared_ptr<const PreparedFonts> fonts =
      page_fonts(document, page_index, decoders, style_cache, max_entry_bytes, reuse);
  const std::shared_ptr<const XObjectDirectory> xobjects =
      shared_page_xobjects(document, page_index, reuse != nullptr ? &reuse->xobjects : nullptr);
  DecisionCache decisions;
  FormBudget budget;
  budget.max_bytes = max_entry_bytes;
  // A form is prepared the same on every page of one run.
  FormCache own_forms;
  FormCache& forms = reuse != nullptr ? reuse->forms : own_forms;
  const PageRun run{document,    kolvex::saturating_cast<std::uint32_t>(static_cast<double>(page_index) + 1),
                    decoders,    decisions,
                    style_cache, budget,
                    forms,       max_entry_bytes,
                    bytes_counter, reuse != nullptr ? &reuse->font_cache : nullptr,
                    items};
  PageInterpretation out = PageLoop(run, *fonts, *xobjects, operations, include_invisible_text).execute();
  out.content.font_check_failed = fonts->fonts.font_check_failed;
  if (reuse != nullptr && form_bytes(reuse->forms) > max_carried_form_bytes) reuse->forms.clear();
  return out;
}

// Nothing when the page has too many operators, or may make too many items
// (`too_many_items` then set). The list is built in the storage of `spent`
// (a list nobody holds any more), when given.
std::shared_ptr<OperationList> tokenize_page(std::string_view content,
                                             std::shared_ptr<OperationList> spent = nullptr,
                                             bool* too_many_items = nullptr) {
  // Most pages hold no comment: no copy of their content then.
  std::string stripped;
  if (content.find('%') != std::string_view::npos) {
    stripped = strip_content_comments(content);
    content = stripped;
  }
  OperationList storage;
  if (spent && spent.use_count() == 1) storage = std::move(*spent);
  spent.reset();
  TokenizeOutcome outcome = tokenize_content(kolvex::as_bytes(content), std::move(storage));
  if (too_many_items != nullptr) *too_many_items = outcome.kind == TokenizeOutcome::Kind::TooManyItems;
  if (outcome.kind != TokenizeOutcome::Kind::Operations) return nullptr;
  return std::make_shared<OperationList>(std::move(outcome.operations));
}

PageInterpretation interpret_prepared(const reader::QpdfDocument& document, std::size_t page_index,
                                      std::string_view content, const DocumentDecoders& decoders,
                                      FontProgramStyleCache& style_cache, bool include_invisible_text,
                                      std::uint64_t max_entry_bytes, std::uint64_t& bytes_counter) {
  const auto operations = tokenize_page(content);
  // Too many operators: the page counts as one without content.
  if (!operations) return {};
  return interpret_operations(document, page_index, *operations, decoders, style_cache, include_invisible_text,
                              max_entry_bytes, bytes_counter);
}

std::vector<std::uint64_t> content_keys(const reader::QpdfDocument& document, std::size_t page_index) {
  std::vector<std::uint64_t> keys;
  for (const reader::ObjectId id : document.page_content_ids(page_index)) keys.push_back(reader::object_key(id));
  return keys;
}

}  // namespace

PageInterpretation interpret_page_bytes(const reader::QpdfDocument& document, std::size_t page_index,
                                        std::string_view content, const DocumentDecoders& decoders,
                                        FontProgramStyleCache& style_cache, bool include_invisible_text,
                                        std::uint64_t max_entry_bytes, std::uint64_t& bytes_counter) {
  add_bytes(bytes_counter, content.size());
  return interpret_prepared(document, page_index, content, decoders, style_cache, include_invisible_text,
                            max_entry_bytes, bytes_counter);
}

kolvex::Expected<PageInterpretation, PdfError> interpret_page_content(
    const reader::QpdfDocument& document, std::size_t page_index, const DocumentDecoders& decoders,
    FontProgramStyleCache& style_cache, bool include_invisible_text, std::uint64_t max_entry_bytes,
    std::uint64_t& bytes_counter, PageContentReuse* reuse, ItemBudget* items) {
  std::vector<std::uint64_t> keys;
  if (reuse != nullptr) {
    keys = content_keys(document, page_index);
    if (!keys.empty() && keys == reuse->keys) {
      add_bytes(bytes_counter, reuse->bytes);
      if (!reuse->operations) return PageInterpretation{};
      // Held: the run replaces nothing of it, but keeps the list alive.
      const std::shared_ptr<const OperationList> operations = reuse->operations;
      return interpret_operations(document, page_index, *operations, decoders, style_cache,
                                  include_invisible_text, max_entry_bytes, bytes_counter, reuse, items);
    }
  }
  const std::uint64_t before = bytes_counter;
  auto content = page_content_bytes(document, page_index, max_entry_bytes, bytes_counter);
  if (!content) return kolvex::unexpected(std::move(content.error()));
  // With a budget the page's text must not go missing without a word: past
  // the cap the document ends, as past the items a page may hold.
  if (!*content && items != nullptr)
    return kolvex::unexpected(PdfError(pdf_errors::ResourceLimit{
        "max_entry_bytes", "the content streams of page " + std::to_string(page_index + 1) + " pass the cap of " +
                               std::to_string(max_entry_bytes) + " bytes"}));
  std::shared_ptr<OperationList> operations;
  bool too_many_items = false;
  // Past the byte cap: as a page past the operator limit.
  if (*content) {
    const kolvex::Bytes& bytes = **content;
    // The last page's list is replaced below: its storage takes this one.
    std::shared_ptr<OperationList> spent;
    if (reuse != nullptr) {
      reuse->keys.clear();  // no stale match should the parse throw
      spent = std::move(reuse->operations);
    }
    operations = tokenize_page(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               std::move(spent), &too_many_items);
  }
  // With a budget such a page ends the document; without one it is a page
  // without content, as one past the operator limit.
  if (too_many_items && items != nullptr) {
    items->refuse_page();
    return PageInterpretation{};
  }
  if (reuse != nullptr) {
    reuse->keys = std::move(keys);
    reuse->operations = operations;
    reuse->bytes = bytes_counter - before;
  }
  if (!operations) return PageInterpretation{};
  return interpret_operations(document, page_index, *operations, decoders, style_cache, include_invisible_text,
                              max_entry_bytes, bytes_counter, reuse, items);
}

}  // namespace morvath::content
