#pragma once
// What the page and form interpreters share to show text: the selected
// font with its facts, the cutting of TJ arrays into pieces, and the run
// context every Form XObject of a page draws on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/content_geometry.h"
#include "content/content_resources.h"
#include "content/first_word.h"
#include "content/content_tokenizer.h"
#include "extract/shared_text.h"
#include "extract/text_item.h"
#include "fonts/fallback_decision.h"

namespace morvath::content {

// The font of the last Tf with what every string shown in it needs. Held by
// pointer in the text state, the saved states and the items' font names, so
// that a long name is stored and judged once.
struct SelectedFont {
  SharedText name;
  // What items carry: the resource name, but a fixed-pitch font's base
  // name, since only the real name tells later passes the text is code.
  SharedText item_name;
  const FontFacts* facts = nullptr;
  // By the base font's name (the resource name without one) or the descriptor.
  bool bold = false;
  bool italic = false;
};
using FontRef = std::shared_ptr<const SelectedFont>;

// The font named by a Tf operand's bytes within `fonts`.
FontRef select_font(std::string_view name_bytes, const PreparedFonts& fonts);
// No font selected yet: the empty name, no facts.
FontRef no_font();

// The limits of one page's Form XObject runs.
struct FormBudget {
  std::uint64_t forms_run = 0;
  std::uint64_t ops_run = 0;
  // Content bytes of the forms run, counted at every draw: a form drawn
  // again costs its text again though its operations are kept.
  std::uint64_t bytes_run = 0;
  std::uint64_t max_forms = 10'000;
  std::uint64_t max_ops = 1'000'000;
  // The page's own cap on gathered content (max_entry_bytes) by default.
  std::uint64_t max_bytes = UINT64_MAX;
  // A limit refused a run, a nested form or an operator.
  bool exhausted = false;
};

// What one item costs beyond its text: a separator's worth, about what the
// Markdown spends on it, so that the items pass the output budget near
// where the Markdown would, and a million one-letter pieces of a TJ array
// do not pass as a megabyte.
inline constexpr std::uint64_t item_extra_bytes = 4;
// What an item costs at the least, however short its text: each is a
// record of about a hundred bytes until the document is assembled, so the
// budget bounds how many a document holds.
inline constexpr std::uint64_t item_min_bytes = 16;

// What an item of that much text is charged.
std::uint64_t item_cost(std::uint64_t text_bytes);

// What a document's items may cost, kept by the page driver over its pages
// and shared by their forms: each item its item_cost, and
// no page more than max_page_items items.
struct ItemBudget {
  std::uint64_t max_bytes = UINT64_MAX;
  std::uint64_t bytes = 0;
  // Set once an item would have passed a limit; nothing more is charged.
  bool exhausted = false;
  // The limit passed was the page's count of items.
  bool page_full = false;
  std::uint64_t max_page_items = content::max_page_items;
  // The items of the page being read, its forms' included.
  std::uint64_t page_items = 0;

  // The next items charged are a new page's.
  void start_page() { page_items = 0; }
  // False, and from then on, once the item would pass a limit.
  bool charge(std::uint64_t text_bytes);
  // Whether an item of that much text would still be charged.
  bool fits(std::uint64_t text_bytes) const;
  // A page's content would make more items than a page may hold.
  void refuse_page() {
    exhausted = true;
    page_full = true;
  }
};

// A form as its runs use it, parsed and prepared once per page.
struct PreparedForm {
  bool usable = false;
  OperationList operations;
  PreparedFonts fonts;
  XObjectDirectory xobjects;
  Matrix matrix;
  std::uint64_t content_bytes = 0;
};

// Object key to the prepared form, for forms drawn again on the same page.
using FormCache = std::unordered_map<std::uint64_t, std::shared_ptr<const PreparedForm>>;

// What one page's interpretation and all its form runs share.
struct PageRun {
  const reader::QpdfDocument& document;
  std::uint32_t page;
  const DocumentDecoders& decoders;
  DecisionCache& decisions;
  FontProgramStyleCache& style_cache;
  FormBudget& budget;
  FormCache& forms;
  // Caps one decode of a content stream, form or font program.
  std::uint64_t max_bytes;
  // Content bytes handed to the tokenizer, page and form runs alike.
  std::uint64_t& bytes_counter;
  // The run's fonts prepared one by one, when the caller keeps them.
  PreparedFontCache* font_cache = nullptr;
  // The document's item budget, when the caller keeps one.
  ItemBudget* items = nullptr;

  // Charges one item of that much text; false when it does not fit.
  bool charge_item(std::uint64_t text_bytes) const { return items == nullptr || items->charge(text_bytes); }
  bool item_fits(std::uint64_t text_bytes) const { return items == nullptr || items->fits(text_bytes); }
  // The item budget is spent: the run stops.
  bool out_of_items() const { return items != nullptr && items->exhausted; }
};

// The text of one shown string in the selected font, or nothing.
std::optional<std::string> decode_string(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                         std::string_view bytes);
// The same, with right-to-left text turned from drawing into reading order.
std::optional<std::string> decode_in_reading_order(const PageRun& run, const PreparedFonts& fonts,
                                                   const SelectedFont& font, std::string_view bytes);

// The width above which a TJ number is a word gap.
float tj_gap_threshold(const FontFacts& facts);

struct TjPiece {
  std::string text;
  float start = 0;
  float end = 0;
  // The advance of its first word in text space, where measured.
  std::optional<float> first_word;
  // The array elements the piece was made of.
  std::uint32_t first_element = 0;
  std::uint32_t end_element = 0;
};

struct TjPieces {
  std::vector<TjPiece> pieces;
  // The whole array's advance in text space.
  float position = 0;
  // Some element is a string of at least one byte.
  bool has_bytes = false;
  // No piece: the strings read as white space only.
  bool only_space = false;
};

// The advance in text space of the first word of a string shown by Tj, '
// or " (`advance` its whole advance), where it can be measured.
inline std::optional<float> first_word_advance(const FontFacts& facts, std::string_view bytes, std::string_view text,
                                               float advance, float font_size, float char_spacing,
                                               float word_spacing) {
  if (facts.metrics == nullptr) return std::nullopt;
  FirstWordMeter meter(*facts.metrics, facts.byte_widths.get(), font_size, char_spacing, word_spacing);
  meter.add_string(bytes, text, advance);
  return meter.advance();
}

// Cuts a TJ array into pieces at large gaps, with a space at word gaps. In
// skip mode nothing is decoded and no piece is made; positions still add up.
// Each piece is charged to `run` as the item it becomes; past the budget
// the array ends with the pieces that fit.
TjPieces split_tj(const PageRun& run, const OperationList& list, const Operand& array, const FontFacts& facts,
                  float font_size, float char_spacing, float word_spacing, bool skip,
                  const std::function<std::optional<std::string>(std::string_view)>& decode);

// Turns right-to-left pieces of a TJ array cut by split_tj into reading
// order, each over its own elements.
void put_pieces_in_reading_order(const PageRun& run, const PreparedFonts& fonts, const SelectedFont& font,
                                 const OperationList& list, const Operand& array, TjPieces& pieces);

// Whether a text keeps a character once white space is trimmed.
bool is_blank(std::string_view text);

}  // namespace morvath::content
