/*
 * Interprets the form XObjects a page draws into text and image items. interpret_form_xobject
 * checks the page's FormBudget and prepares each form once per page run, caching it in run.forms
 * with its content, fonts, XObjects and matrix. It charges the form's content bytes on every draw
 * and hands the prepared form to a FormRun. FormRun steps through the operations with its own
 * saved-state stack, text cursor and fill colour, turns shown strings into items in device space,
 * and recurses through Do into nested forms up to max_form_depth. Operation counts, byte counts
 * and item charges all pass through the PageRun, so nested and repeated forms draw on one budget.
 */
#include "content/form_interpreter.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "content/drawn_spaces.h"
#include "content/text_state.h"
#include "fonts/decoded_text_cleanup.h"

namespace morvath::content {

using reader::ObjectKind;
using reader::PdfObject;

namespace {

// Fill counts as white when a gray value or each RGB component is above white_gray, or each CMYK
// component is below white_cmyk; text shown in it makes no item.
constexpr float white_gray = 0.95F;
constexpr float white_cmyk = 0.05F;

// A form that fails at any step comes back with usable unset and is still cached, so later draws
// skip the work. A decode refused as too large gives up with no bytes. Any other decode failure
// falls back to the stored bytes, and with neither the content is empty.
std::shared_ptr<const PreparedForm> prepare_form(const PageRun& run, reader::ObjectId form_id) {
  auto form = std::make_shared<PreparedForm>();
  const PdfObject stream = run.document.object(form_id);
  if (stream.kind() != ObjectKind::Stream) return form;
  kolvex::Bytes bytes;
  if (auto decoded = run.document.decode_stream(form_id, run.max_bytes)) {
    bytes = std::move(*decoded);
  } else if (decoded.error() == reader::DecodeFailure::TooLarge) {
    return form;
  } else if (auto stored = run.document.stored_stream(form_id, run.max_bytes)) {
    bytes = std::move(*stored);
  }
  form->content_bytes = bytes.size();
  TokenizeOutcome outcome = tokenize_content(std::move(bytes));
  // Too many tokens refuses the page's items, not only this form's.
  if (outcome.kind == TokenizeOutcome::Kind::TooManyItems && run.items != nullptr) run.items->refuse_page();
  if (outcome.kind != TokenizeOutcome::Kind::Operations) return form;
  form->operations = std::move(outcome.operations);
  const PdfObject resources = stream.get("Resources");
  if (resources.kind() == ObjectKind::Dictionary) {
    form->fonts =
        prepare_resource_fonts(run.document, form_font_set(resources), run.decoders, run.style_cache, run.max_bytes,
                               run.font_cache);
    collect_xobjects(resources, form->xobjects);
  }
  const PdfObject matrix = stream.get("Matrix");
  // Only a direct Matrix with at least six entries is read; an entry that is not a number keeps
  // the identity value in its place.
  if (matrix.kind() == ObjectKind::Array && !matrix.id() && matrix.item_count() >= 6) {
    float m[6] = {1, 0, 0, 1, 0, 0};
    for (std::size_t i = 0; i < 6; ++i)
      if (const auto v = matrix.item(i).number()) m[i] = kolvex::narrow_to_float(*v);
    form->matrix = {m[0], m[1], m[2], m[3], m[4], m[5]};
  }
  form->usable = true;
  return form;
}

// The state that q saves and Q restores. The text cursor and whether a text object is open are
// kept outside it, so Q does not reset them.
struct FormState {
  TextState text;
  Matrix ctm;
  bool fill_is_white = false;
};

class FormRun {
 public:
  FormRun(const PageRun& run, const PreparedForm& form, const Matrix& caller_ctm, std::uint8_t depth)
      : run_(run), form_(form), depth_(depth) {
    // Until a font operator sets one, text uses no_font().
    state_.text.font = no_font();
    // The form matrix is applied first, then the caller's CTM, so form space reaches the page
    // through both.
    state_.ctm = multiply_matrix(form.matrix, caller_ctm);
  }

  // Stops at the first operation past the shared operation budget, marking the budget exhausted,
  // or when the run is out of items; the items made so far are still returned.
  std::vector<TextItem> execute() {
    const OperationList& list = form_.operations;
    for (std::size_t i = 0; i < list.size() && !run_.out_of_items(); ++i) {
      FormBudget& budget = run_.budget;
      if (budget.ops_run >= budget.max_ops) {
        budget.exhausted = true;
        break;
      }
      ++budget.ops_run;
      step(list[i]);
    }
    return std::move(items_);
  }

 private:
  // Returns null for an operand past the count, so callers need not check the count first.
  const Operand* arg(const Operation& op, std::size_t i) const {
    return i < op.operand_count ? &form_.operations.operand(op, i) : nullptr;
  }
  float number_or(const Operation& op, std::size_t i, float fallback) const {
    float v = fallback;
    if (const Operand* o = arg(op, i); o && o->number(v)) return v;
    return fallback;
  }

  void next_line() { cursor_.next_line(state_.text.leading, state_.text.font_size); }

  void advance(float w) { cursor_.advance(w); }

  TextItem make_item(std::string text, float x, float y, float width, float size,
                     std::optional<float> first_word = std::nullopt) const {
    TextItem item;
    item.text = clean_decoded_text(std::move(text));
    item.font = state_.text.font->item_name;
    item.kind = ItemKind::text();
    item.x = x;
    item.y = y;
    item.width = width;
    if (first_word) item.first_word_width = std::fabs(*first_word);
    item.height = size;
    item.font_size = size;
    item.page = run_.page;
    item.is_bold = state_.text.font->bold;
    item.is_italic = state_.text.font->italic;
    return item;
  }

  // The scale of text matrix × CTM times the font size; a Type 3 font's own scale is applied on
  // top.
  float effective_size(const Matrix& m) const {
    const FontFacts& facts = facts_();
    float size = matrix_scale(m) * state_.text.font_size;
    if (facts.type3_scale) size *= *facts.type3_scale;
    return size;
  }

  // A font without facts reads as an empty FontFacts, so its metrics are unset and nothing is
  // measured.
  const FontFacts& facts_() const {
    static const FontFacts none;
    return state_.text.font->facts ? *state_.text.font->facts : none;
  }

  void show(const Operand* s) {
    if (!in_text_ || s == nullptr) return;
    const FontFacts& facts = facts_();
    const bool is_string = s->kind == OperandKind::String;
    const std::string_view bytes = form_.operations.bytes(*s);
    auto width_of = [&] {
      return string_advance_width(bytes, *facts.metrics, facts.byte_widths.get(), state_.text.font_size, state_.text.char_spacing, state_.text.word_spacing);
    };
    // In a white fill nothing is kept, but the cursor still moves by the string's width so that
    // later text stays in place.
    if (state_.fill_is_white) {
      if (facts.metrics && is_string) advance(width_of());
      return;
    }
    if (!is_string) return;
    auto text = decode_in_reading_order(run_, form_.fonts, *state_.text.font, bytes);
    if (!text) return;
    // The item is placed at the text matrix's origin carried into device space.
    const Matrix m = multiply_matrix(cursor_.text, state_.ctm);
    const float size = effective_size(m);
    float dx = 0;
    std::optional<float> first_word;
    if (facts.metrics) {
      const float w = width_of();
      // The device-space x part of the text's x axis. Example: text matrix a 1 and b 0 with CTM a
      // 2 give a scale of 2, so a 50-unit string spans a dx of 100.
      const float scale = cursor_.text.a * state_.ctm.a + cursor_.text.b * state_.ctm.c;
      dx = w * scale;
      if (const auto a = first_word_advance(facts, bytes, *text, w, state_.text.font_size, state_.text.char_spacing,
                                            state_.text.word_spacing))
        first_word = *a * scale;
      advance(w);
    }
    // Blank text is kept as a drawn space between its neighbours, not as an item; a string that
    // decodes to nothing adds neither.
    if (is_blank(*text)) {
      if (!text->empty()) spaces_.shown(m.e, m.e + dx, m.f, size);
    } else if (run_.charge_item(text->size())) {
      items_.push_back(make_item(std::move(*text), m.e, m.f, std::fabs(dx), size, first_word));
      spaces_.made(items_);
    }
  }

  void show_array(const Operand& array) {
    const FontFacts& facts = facts_();
    TjPieces pieces = split_tj(run_, form_.operations, array, facts, state_.text.font_size, state_.text.char_spacing,
                               state_.text.word_spacing, state_.fill_is_white, [&](std::string_view bytes) {
                                 return decode_string(run_, form_.fonts, *state_.text.font, bytes);
                               });
    put_pieces_in_reading_order(run_, form_.fonts, *state_.text.font, form_.operations, array, pieces);
    if (!pieces.pieces.empty()) {
      const float size = effective_size(multiply_matrix(cursor_.text, state_.ctm));
      const float scale = cursor_.text.a * state_.ctm.a + cursor_.text.b * state_.ctm.c;
      for (TjPiece& piece : pieces.pieces) {
        // Each piece starts `start` text-space units along the text matrix's x axis: e and f move
        // by a and b times that offset, and the result is carried into device space. Its width is
        // the piece's span times scale, or 0 without metrics.
        Matrix at = cursor_.text;
        at.e = cursor_.text.a * piece.start + cursor_.text.e;
        at.f = cursor_.text.b * piece.start + cursor_.text.f;
        const Matrix m = multiply_matrix(at, state_.ctm);
        const float width = facts.metrics ? std::fabs((piece.end - piece.start) * scale) : 0.0F;
        const std::optional<float> first_word =
            piece.first_word ? std::optional<float>(*piece.first_word * scale) : std::nullopt;
        items_.push_back(make_item(std::move(piece.text), m.e, m.f, width, size, first_word));
        spaces_.made(items_);
      }
    } else if (pieces.only_space) {
      const Matrix m = multiply_matrix(cursor_.text, state_.ctm);
      const float scale = cursor_.text.a * state_.ctm.a + cursor_.text.b * state_.ctm.c;
      spaces_.shown(m.e, m.e + (facts.metrics ? pieces.position * scale : 0.0F), m.f, effective_size(m));
    }
    // The cursor moves by the whole array's advance, adjustments included, only after the pieces
    // have been placed from the old position.
    if (facts.metrics) advance(pieces.position);
  }

  void set_fill(const Operation& op, std::string_view name) {
    if (name == "g") {
      float v = 0;
      // An operand that is not a number leaves the previous fill state.
      if (const Operand* o = arg(op, 0); o && o->number(v)) state_.fill_is_white = v > white_gray;
      return;
    }
    if (name == "rg" || name == "k") {
      const bool rgb = name == "rg";
      bool white = true;
      for (std::size_t i = 0; i < (rgb ? 3U : 4U); ++i) {
        float v = 0;
        const Operand* o = arg(op, i);
        // Every component must pass; a missing or non-number component makes the fill not white.
        white = white && o && o->number(v) && (rgb ? v > white_gray : v < white_cmyk);
      }
      state_.fill_is_white = white;
      return;
    }
    // sc, scn: the numbers among the operands, a pattern name passed over.
    float values[4] = {0, 0, 0, 0};
    std::size_t count = 0;
    for (std::size_t i = 0; i < op.operand_count; ++i) {
      float v = 0;
      if (!form_.operations.operand(op, i).number(v)) continue;
      if (count < 4) values[count] = v;
      ++count;
    }
    // Four numbers are read as CMYK and three as RGB; any other count, a single gray value
    // included, is not white. Example: scn 1 1 1 /P counts three numbers, so the fill is white.
    if (count == 4)
      state_.fill_is_white = values[0] < white_cmyk && values[1] < white_cmyk && values[2] < white_cmyk &&
                             values[3] < white_cmyk;
    else if (count == 3)
      state_.fill_is_white = values[0] > white_gray && values[1] > white_gray && values[2] > white_gray;
    else
      state_.fill_is_white = false;
  }

  void draw(const Operation& op) {
    const Operand* o = arg(op, 0);
    if (o == nullptr || o->kind != OperandKind::Name) return;
    const std::string name = kolvex::sanitize_utf8(form_.operations.bytes(*o));
    const auto found = form_.xobjects.find(name);
    if (found == form_.xobjects.end()) return;
    // Any XObject drawn breaks the current run of drawn spaces.
    spaces_.interrupt();
    if (!found->second.is_form) {
      // An image costs its name's length and becomes a placeholder item over the CTM's image of
      // the unit square.
      if (!run_.charge_item(name.size())) return;
      const UnitBox box = transform_unit_square(state_.ctm);
      TextItem item;
      item.text = "[Image: " + name + "]";
      item.kind = ItemKind::image();
      item.x = box.x;
      item.y = box.y;
      item.width = box.width;
      item.height = box.height;
      item.page = run_.page;
      items_.push_back(std::move(item));
      return;
    }
    // A nested form past max_form_depth is not drawn.
    if (depth_ >= max_form_depth) return;
    // The nested form runs under the current CTM and shares the page's budget and form cache.
    std::vector<TextItem> nested = interpret_form_xobject(run_, found->second.object_id, state_.ctm, depth_ + 1);
    items_.insert(items_.end(), std::make_move_iterator(nested.begin()), std::make_move_iterator(nested.end()));
  }

  void step(const Operation& op) {
    const std::string_view name = form_.operations.name(op);
    const std::size_t n = op.operand_count;
    switch (operator_key(name)) {
      case operator_key("q"):
        // q keeps a copy of the text state, CTM and fill; a Q with nothing saved is ignored.
        saved_.push_back(state_);
        return;
      case operator_key("Q"):
        if (!saved_.empty()) {
          state_ = std::move(saved_.back());
          saved_.pop_back();
        }
        return;
      case operator_key("cm"): {
        if (n < 6) return;
        // The new matrix is applied before the current CTM.
        state_.ctm = multiply_matrix(cm_matrix(form_.operations, op, 0), state_.ctm);
        return;
      }
      case operator_key("Tj"):
        // Tj, ' and " each show their last operand.
        if (n >= 1) show(arg(op, n - 1));
        return;
      case operator_key("'"):
        next_line();
        if (n >= 1) show(arg(op, n - 1));
        return;
      case operator_key("\""):
        // " sets word spacing from its first operand and character spacing from its second, and
        // only when it has all three.
        if (n >= 3) {
          state_.text.word_spacing = number_or(op, 0, state_.text.word_spacing);
          state_.text.char_spacing = number_or(op, 1, state_.text.char_spacing);
        }
        next_line();
        if (n >= 1) show(arg(op, n - 1));
        return;
      case operator_key("TJ"):
        // TJ is read only with an array as its first operand and only inside a text object.
        if (n >= 1 && in_text_ && arg(op, 0)->kind == OperandKind::Array) show_array(*arg(op, 0));
        return;
      case operator_key("g"):
        if (n >= 1) set_fill(op, name);
        return;
      case operator_key("rg"):
        if (n >= 3) set_fill(op, name);
        return;
      case operator_key("k"):
        if (n >= 4) set_fill(op, name);
        return;
      case operator_key("sc"):
      case operator_key("scn"):
        set_fill(op, name);
        return;
      case operator_key("Do"):
        draw(op);
        return;
      default:
        // The text-state operators; any other is not read here.
        apply_text_operator(name, form_.operations, op, form_.fonts, {state_.text, cursor_, in_text_}, 12.0F);
        return;
    }
  }

  const PageRun& run_;
  const PreparedForm& form_;
  std::uint8_t depth_;
  FormState state_;
  std::vector<FormState> saved_;
  TextCursor cursor_;
  bool in_text_ = false;
  std::vector<TextItem> items_;
  DrawnSpaces spaces_;
};

}  // namespace

std::vector<TextItem> interpret_form_xobject(const PageRun& run, reader::ObjectId form_id, const Matrix& caller_ctm,
                                             std::uint8_t depth) {
  FormBudget& budget = run.budget;
  // Once the page's form content is spent no form can run: one not yet
  // prepared is not decoded either, or many distinct big forms would each
  // be inflated and kept for nothing.
  if (budget.forms_run >= budget.max_forms || budget.ops_run >= budget.max_ops ||
      budget.bytes_run > budget.max_bytes) {
    budget.exhausted = true;
    return {};
  }
  // Each draw counts as a form run, whether or not the form turns out usable.
  ++budget.forms_run;
  const std::uint64_t key = reader::object_key(form_id);
  auto cached = run.forms.find(key);
  // A form is prepared once per object key in each page run; later draws reuse it.
  if (cached == run.forms.end()) cached = run.forms.emplace(key, prepare_form(run, form_id)).first;
  // Hold the form: a nested run may add to the cache.
  const std::shared_ptr<const PreparedForm> form = cached->second;
  // One huge form drawn over and over would show its strings each time.
  add_bytes(budget.bytes_run, form->content_bytes);
  // The bytes are charged on every draw, cached or not; reaching max_bytes exactly is still
  // allowed.
  if (budget.bytes_run > budget.max_bytes) {
    budget.exhausted = true;
    return {};
  }
  // The same bytes are also added to run.bytes_counter.
  add_bytes(run.bytes_counter, form->content_bytes);
  // An unusable form still costs its bytes and its run, and gives nothing.
  if (!form->usable) return {};
  return FormRun(run, *form, caller_ctm, depth).execute();
}

}  // namespace morvath::content
