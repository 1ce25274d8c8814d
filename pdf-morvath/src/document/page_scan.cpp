#include "document/page_scan.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "fonts/cid_font_mappable.h"
#include "document/raw_content_scan.h"

namespace morvath {

using reader::ObjectId;
using reader::ObjectKind;
using reader::PdfObject;

struct PageFontInfo {
  PdfObject font_dict;
  std::optional<std::string> subtype;
  std::optional<std::string> encoding;
  bool has_to_unicode = false;
};

namespace {

class IdSet {
 public:
  // False when the id was already there.
  bool insert(ObjectId id) { return ids_.insert(reader::object_key(id)).second; }
  void insert_key(std::uint64_t key) { ids_.insert(key); }
  bool contains(ObjectId id) const { return ids_.count(reader::object_key(id)) != 0; }
  bool empty() const { return ids_.empty(); }
  const std::unordered_set<std::uint64_t>& keys() const { return ids_; }

 private:
  std::unordered_set<std::uint64_t> ids_;
};

void add_to(std::uint32_t& total, std::uint32_t more) { total = kolvex::saturating_add(total, more); }

void add_counts(ContentCounts& total, const ContentCounts& more) {
  add_to(total.text_ops, more.text_ops);
  add_to(total.image_count, more.image_count);
  add_to(total.path_ops, more.path_ops);
  add_to(total.font_ops, more.font_ops);
}

// A dictionary entry that is a dictionary, given directly or by reference.
std::optional<PdfObject> dictionary_entry(const PdfObject& dict, std::string_view key) {
  PdfObject value = dict.get(key);
  if (value.kind() != ObjectKind::Dictionary) return std::nullopt;
  return value;
}

// The Font entry's value for `name` when it is a reference.
std::optional<ObjectId> font_resource_id(const PdfObject& resources, const std::string& name) {
  const auto fonts = dictionary_entry(resources, "Font");
  if (!fonts) return std::nullopt;
  const PdfObject entry = fonts->get(name);
  if (entry.is_null()) return std::nullopt;
  return entry.id();
}

// What one content stream or form adds to a page scan, and what reading it
// cost; kept per stream, since pages share their content and forms.
struct StreamTally {
  ContentCounts counts;
  ShownCodes codes;
  FontNames names;
  std::uint64_t charged = 0;
  // The outcome did not depend on the bytes left: any budget of `charged`
  // or more gives it again.
  bool cap_free = true;
};

// What the XObject walk of one XObject dictionary adds to a page scan
// that has visited nothing yet.
struct XObjectTally {
  ContentCounts counts;
  ShownCodes codes;
  std::vector<std::uint64_t> used_font_ids;
  std::vector<std::pair<std::uint64_t, PageFontInfo>> fonts;
  std::vector<std::uint64_t> visited;
  std::uint64_t charged = 0;
  bool cap_free = true;
};

// The image survey of one resources dictionary.
struct ImageTally {
  bool saw_image = false;
  bool large_image = false;
  std::uint64_t pixel_total = 0;
};

}  // namespace

// What the scans of one document share: pages draw the same streams and
// forms through the same resources.
struct PageScanner::Memo {
  std::unordered_map<std::uint64_t, StreamTally> streams;
  // By the XObject dictionary's id, or by its resources' id when given inline.
  std::unordered_map<std::uint64_t, XObjectTally> xobject_walks;
  std::unordered_map<std::uint64_t, XObjectTally> inline_xobject_walks;
  std::unordered_map<std::uint64_t, ImageTally> images;
  // Bytes every scan of the document may still decode afresh, and what
  // they decoded.
  std::uint64_t document_left = 0;
  std::uint64_t decoded = 0;
};

namespace {

// The state of one page scan.
class PageWalk {
 public:
  PageWalk(const reader::QpdfDocument& document, std::uint64_t budget, PageScanner::Memo& memo)
      : document_(document), budget_(budget), memo_(memo) {}

  // Counts one content stream or form, adding its Tf names to `names`.
  void count_stream(ObjectId id, FontNames& names) {
    const std::uint64_t key = reader::object_key(id);
    auto found = memo_.streams.find(key);
    if (found == memo_.streams.end() || !found->second.cap_free || found->second.charged > budget_) {
      StreamTally fresh = read_stream(id);
      found = memo_.streams.insert_or_assign(key, std::move(fresh)).first;
    }
    const StreamTally& tally = found->second;
    budget_ -= std::min(budget_, tally.charged);
    add_counts(counts, tally.counts);
    shown_codes |= tally.codes;
    names.insert(tally.names.begin(), tally.names.end());
    charged_ += tally.charged;
    cap_free_ = cap_free_ && tally.cap_free;
  }

  void survey_fonts(const PdfObject& resources) {
    const auto fonts = dictionary_entry(resources, "Font");
    if (!fonts) return;
    for (auto& [key, value] : fonts->entries()) {
      const auto id = value.id();
      if (!id || page_fonts.count(reader::object_key(*id)) != 0) continue;
      if (value.kind() != ObjectKind::Dictionary) continue;
      PageFontInfo info;
      info.subtype = value.get("Subtype").name();
      info.encoding = value.get("Encoding").name();
      info.has_to_unicode = value.has_key("ToUnicode");
      info.font_dict = std::move(value);
      page_fonts.emplace(reader::object_key(*id), std::move(info));
    }
  }

  // The XObject walk of a resources dictionary. Many pages share one
  // XObject dictionary: the first walk from it on a page that has visited
  // nothing yet is remembered and added whole the next time.
  void scan_xobjects(const PdfObject& resources) {
    const PdfObject xobjects = resources.get("XObject");
    std::optional<std::uint64_t> key;
    auto* walks = &memo_.xobject_walks;
    if (const auto id = xobjects.id()) {
      key = reader::object_key(*id);
    } else if (const auto holder = resources.id()) {
      key = reader::object_key(*holder);
      walks = &memo_.inline_xobject_walks;
    }
    // Walked already on this page: every entry is visited.
    const std::pair<const void*, std::uint64_t> walked{walks, key.value_or(0)};
    if (key && std::find(walked_.begin(), walked_.end(), walked) != walked_.end()) return;
    if (key) walked_.push_back(walked);
    if (!key || !xobject_seen_.empty() || carried_ != nullptr) {
      take_carried();
      return walk_xobjects(resources);
    }
    if (const auto found = walks->find(*key);
        found != walks->end() && found->second.cap_free && found->second.charged <= budget_) {
      add_walk(found->second);
      return;
    }
    // Walked apart, so that what it adds is known.
    PageWalk alone(document_, budget_, memo_);
    alone.walk_xobjects(resources);
    XObjectTally tally;
    tally.counts = alone.counts;
    tally.codes = alone.shown_codes;
    tally.used_font_ids.assign(alone.used_font_ids.keys().begin(), alone.used_font_ids.keys().end());
    for (auto& [font, info] : alone.page_fonts) tally.fonts.emplace_back(font, std::move(info));
    tally.visited.assign(alone.xobject_seen_.keys().begin(), alone.xobject_seen_.keys().end());
    tally.charged = alone.charged_;
    tally.cap_free = alone.cap_free_;
    add_walk(walks->insert_or_assign(*key, std::move(tally)).first->second);
  }

  // Images of the page's own resources and of their patterns, surveyed
  // once per shared resources dictionary.
  void survey_page_images(const PdfObject& resources) {
    const auto id = resources.id();
    if (id) {
      if (const auto found = memo_.images.find(reader::object_key(*id)); found != memo_.images.end()) {
        saw_image = found->second.saw_image;
        large_image = found->second.large_image;
        pixel_total = found->second.pixel_total;
        return;
      }
    }
    survey_images(resources);
    survey_pattern_images(resources);
    if (id) memo_.images.insert_or_assign(reader::object_key(*id), ImageTally{saw_image, large_image, pixel_total});
  }

  // The content this walk read, remembered streams and walks included.
  std::uint64_t charged() const { return charged_; }

  ContentCounts counts;
  ShownCodes shown_codes;
  IdSet used_font_ids;
  std::unordered_map<std::uint64_t, PageFontInfo> page_fonts;
  bool saw_image = false;
  bool large_image = false;
  std::uint64_t pixel_total = 0;

 private:
  // The decoded content (the stored bytes when the filters fail), counted
  // under what is left of the page's budget and of the document's.
  StreamTally read_stream(ObjectId id) {
    StreamTally tally;
    const std::uint64_t cap = std::min(budget_, memo_.document_left);
    auto bytes = document_.decode_stream(id, cap);
    if (!bytes) {
      if (bytes.error() == reader::DecodeFailure::TooLarge) tally.cap_free = false;
      bytes = document_.stored_stream(id, cap);
      if (bytes && bytes->size() >= cap) tally.cap_free = false;
    }
    if (!bytes) return tally;
    tally.charged = bytes->size();
    memo_.document_left -= std::min(memo_.document_left, tally.charged);
    memo_.decoded = kolvex::saturating_add(memo_.decoded, tally.charged);
    tally.counts = count_content_operators(*bytes, tally.codes, tally.names);
    return tally;
  }

  void add_walk(const XObjectTally& tally) {
    budget_ -= std::min(budget_, tally.charged);
    charged_ += tally.charged;
    cap_free_ = cap_free_ && tally.cap_free;
    add_counts(counts, tally.counts);
    shown_codes |= tally.codes;
    for (std::uint64_t font : tally.used_font_ids) used_font_ids.insert_key(font);
    for (const auto& [font, info] : tally.fonts) page_fonts.emplace(font, info);
    // Visited ids matter only to a later walk of this page, if any.
    carried_ = &tally;
  }

  void take_carried() {
    if (carried_ == nullptr) return;
    for (std::uint64_t seen : carried_->visited) xobject_seen_.insert_key(seen);
    carried_ = nullptr;
  }

  // The XObject walk over forms nested to any depth: an explicit stack, since
  // the counts and sets do not depend on the order of the walk.
  void walk_xobjects(const PdfObject& resources) {
    std::vector<PdfObject> pending{resources};
    while (!pending.empty()) {
      const PdfObject current = std::move(pending.back());
      pending.pop_back();
      const auto xobjects = dictionary_entry(current, "XObject");
      if (!xobjects) continue;
      for (const auto& [key, value] : xobjects->entries()) {
        const auto id = value.id();
        if (!id || !xobject_seen_.insert(*id)) continue;
        if (value.kind() != ObjectKind::Stream) continue;
        const auto subtype = value.get("Subtype").name();
        if (subtype == "Image") {
          add_to(counts.image_count, 1);
        } else if (subtype == "Form") {
          FontNames names;
          count_stream(*id, names);
          const auto form_resources = dictionary_entry(value, "Resources");
          if (!form_resources) continue;
          // Names the form selects resolve through its own fonts only.
          for (const std::string& name : names) {
            if (auto font = font_resource_id(*form_resources, name)) used_font_ids.insert(*font);
          }
          survey_fonts(*form_resources);
          pending.push_back(*form_resources);
        }
      }
    }
  }

  // Images of one resources dictionary and the forms below it.
  void survey_images(const PdfObject& resources) {
    std::vector<PdfObject> pending{resources};
    while (!pending.empty()) {
      const PdfObject current = std::move(pending.back());
      pending.pop_back();
      const auto xobjects = dictionary_entry(current, "XObject");
      if (!xobjects) continue;
      for (const auto& [key, value] : xobjects->entries()) {
        const auto id = value.id();
        if (!id || !image_seen_.insert(*id)) continue;
        if (value.kind() != ObjectKind::Stream) continue;
        const auto subtype = value.get("Subtype").name();
        if (subtype == "Form") {
          if (auto form_resources = dictionary_entry(value, "Resources")) pending.push_back(*form_resources);
        } else if (subtype == "Image") {
          saw_image = true;
          const std::int64_t width = value.get("Width").integer().value_or(0);
          const auto height = value.get("Height").integer();
          if (!height) continue;
          // Unsigned: hostile sizes wrap instead of overflowing.
          const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(*height);
          pixel_total += pixels;
          if (pixels >= 500'000) large_image = true;
        }
      }
    }
  }

  // Patterns' resources count for images too.
  void survey_pattern_images(const PdfObject& resources) {
    const auto patterns = dictionary_entry(resources, "Pattern");
    if (!patterns) return;
    for (const auto& [key, value] : patterns->entries()) {
      const auto id = value.id();
      if (!id || !image_seen_.insert(*id)) continue;
      if (value.kind() != ObjectKind::Stream) continue;
      if (auto pattern_resources = dictionary_entry(value, "Resources")) survey_images(*pattern_resources);
    }
  }

  const reader::QpdfDocument& document_;
  std::uint64_t budget_;
  PageScanner::Memo& memo_;
  // What this walk's streams cost, and whether the budget shaped any.
  std::uint64_t charged_ = 0;
  bool cap_free_ = true;
  IdSet xobject_seen_;
  // A remembered walk whose visited ids are not in `xobject_seen_` yet.
  const XObjectTally* carried_ = nullptr;
  // The XObject dictionaries walked on this page, by memo and key.
  std::vector<std::pair<const void*, std::uint64_t>> walked_;
  IdSet image_seen_;
};

// The page's own direct Resources, and the referenced ones: the page's, else
// the nearest ancestor's that has Resources.
struct PageResources {
  std::optional<PdfObject> direct;
  std::vector<PdfObject> referenced;
};

PageResources page_resources(const reader::QpdfDocument& document, std::size_t page_index, const PdfObject& page) {
  PageResources out;
  const PdfObject own = page.get("Resources");
  if (!own.is_null()) {
    if (own.id()) {
      out.referenced.push_back(own);
    } else if (own.kind() == ObjectKind::Dictionary) {
      out.direct = own;
    }
  }
  const PdfObject inherited = document.inherited_resources_entry(page_index);
  if (inherited.id()) out.referenced.push_back(inherited);
  return out;
}

bool is_ascii_alnum(std::size_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The codes of ASCII letters and digits, made once: every page counts them.
const ShownCodes& ascii_alnum_codes() {
  static const ShownCodes codes = [] {
    ShownCodes c;
    for (std::size_t byte = 0; byte < c.size(); ++byte)
      if (is_ascii_alnum(byte)) c.set(byte);
    return c;
  }();
  return codes;
}

}  // namespace

PageScanner::PageScanner(const reader::QpdfDocument& document, std::uint64_t max_decoded_bytes)
    : document_(document), max_decoded_bytes_(max_decoded_bytes), memo_(std::make_unique<Memo>()) {
  memo_->document_left = max_decoded_bytes > std::numeric_limits<std::uint64_t>::max() / document_pages_of_content
                             ? std::numeric_limits<std::uint64_t>::max()
                             : max_decoded_bytes * document_pages_of_content;
}

PageScanner::~PageScanner() = default;

std::uint64_t PageScanner::decoded() const { return memo_->decoded; }

bool PageScanner::cid_font_mappable(ObjectId font, const PdfObject& font_dict) {
  const std::uint64_t key = reader::object_key(font);
  if (auto found = mappable_.find(key); found != mappable_.end()) return found->second;
  const bool mappable = cid_font_is_mappable(document_, font_dict, max_decoded_bytes_);
  mappable_.emplace(key, mappable);
  return mappable;
}

PageScan PageScanner::scan(std::size_t page_index) {
  PageScan scan;
  const PdfObject page = document_.page(page_index);
  if (page.is_null()) return scan;
  const PageResources resources = page_resources(document_, page_index, page);
  PageWalk walk(document_, max_decoded_bytes_, *memo_);

  for (ObjectId id : document_.page_content_ids(page_index)) {
    FontNames names;
    walk.count_stream(id, names);
    for (const std::string& name : names) {
      std::optional<ObjectId> font;
      if (resources.direct) font = font_resource_id(*resources.direct, name);
      for (std::size_t i = 0; !font && i < resources.referenced.size(); ++i) {
        if (resources.referenced[i].kind() == ObjectKind::Dictionary) {
          font = font_resource_id(resources.referenced[i], name);
        }
      }
      if (font) walk.used_font_ids.insert(*font);
    }
  }

  if (resources.direct) {
    walk.survey_fonts(*resources.direct);
    walk.scan_xobjects(*resources.direct);
  }
  for (const PdfObject& referenced : resources.referenced) {
    if (referenced.kind() != ObjectKind::Dictionary) continue;
    walk.survey_fonts(referenced);
    walk.scan_xobjects(referenced);
  }

  heaviest_page_ = std::max(heaviest_page_, walk.charged());

  // Only the page's own Resources count for image sizes.
  if (auto own = dictionary_entry(page, "Resources")) walk.survey_page_images(*own);

  scan.text_ops = walk.counts.text_ops;
  scan.image_count = walk.counts.image_count;
  scan.path_ops = walk.counts.path_ops;
  scan.font_ops = walk.counts.font_ops;
  scan.total_image_pixels = walk.pixel_total;
  scan.distinct_codes = static_cast<std::uint32_t>(walk.shown_codes.count());
  scan.alnum_codes = static_cast<std::uint32_t>((walk.shown_codes & ascii_alnum_codes()).count());
  scan.has_images = walk.saw_image || scan.image_count > 0;
  scan.has_large_image = walk.large_image || scan.total_image_pixels >= 2'000'000;
  const std::uint64_t path_limit = std::uint64_t{200} * scan.text_ops;
  scan.vector_drawn_text = scan.path_ops >= 1000 && path_limit <= std::numeric_limits<std::uint32_t>::max() &&
                           scan.path_ops > path_limit && scan.alnum_codes < 30;

  if (scan.text_ops == 0 || walk.used_font_ids.empty()) return scan;
  bool any_mapped = false;
  bool any_unmapped = false;
  bool any_examined = false;
  bool all_bare_type3 = true;
  for (std::uint64_t key : walk.used_font_ids.keys()) {
    const auto found = walk.page_fonts.find(key);
    if (found == walk.page_fonts.end()) continue;
    const PageFontInfo& info = found->second;
    any_examined = true;
    const bool type0 = info.subtype == "Type0";
    const bool type3 = info.subtype == "Type3";
    const bool identity = info.encoding == "Identity-H" || info.encoding == "Identity-V";
    const ObjectId id{static_cast<std::uint32_t>(key >> 16), static_cast<std::uint16_t>(key & 0xFFFF)};
    if (!(type3 && !info.has_to_unicode)) all_bare_type3 = false;
    if (!type0 && !type3) {
      any_mapped = true;
    } else if (type0 && (!identity || info.has_to_unicode)) {
      any_mapped = true;
    } else if (type0) {
      (cid_font_mappable(id, info.font_dict) ? any_mapped : any_unmapped) = true;
    }
    if (info.has_to_unicode || info.subtype == "Type1" || info.subtype == "MMType1" ||
        info.subtype == "TrueType" || (type0 && cid_font_mappable(id, info.font_dict))) {
      scan.has_text_font = true;
    }
  }
  scan.unmapped_cid_font = any_unmapped && !any_mapped;
  scan.unmapped_type3_font = any_examined && all_bare_type3;
  return scan;
}

PageScan scan_page_content(const reader::QpdfDocument& document, std::size_t page_index,
                           std::uint64_t max_decoded_bytes) {
  return PageScanner(document, max_decoded_bytes).scan(page_index);
}

}  // namespace morvath
