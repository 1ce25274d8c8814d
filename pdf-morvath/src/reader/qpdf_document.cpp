#include "reader/qpdf_document.h"

// QPDF 11 asks its users to say they no longer use its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Constants.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/Buffer.hh>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "reader/decoded_stream_cache.h"
#include "reader/error_codes.h"
#include "reader/inflater.h"
#include "reader/pdf_object_impl.h"
#include "reader/stored_flate.h"

namespace morvath::reader {

namespace {

// A page-tree node's inherited /Resources value.
struct Inherited {
  std::optional<QPDFObjectHandle> value;
  // The node the value is read from, when it has an id.
  std::optional<std::uint64_t> source;
};
using InheritedMemo = std::unordered_map<std::uint64_t, Inherited>;

// A decode that failed under a cap: failing again costs nothing, and a
// font program that does not decode is asked for by every page using it.
struct Failure {
  DecodeFailure kind = DecodeFailure::Failed;
  std::uint64_t cap = 0;
  // The part decoder it failed for; null for the whole data.
  QpdfDocument::PartSelector select = nullptr;
};

// The outcome a failure recorded under its cap gives under `max_bytes`,
// when that is certain: past a cap the data passed, a smaller cap stops
// too; a filter that failed below a cap fails the same below a larger one.
std::optional<DecodeFailure> known_failure(const std::unordered_map<std::uint64_t, Failure>& failures,
                                           std::uint64_t key, QpdfDocument::PartSelector select,
                                           std::uint64_t max_bytes) {
  const auto found = failures.find(key);
  if (found == failures.end() || found->second.select != select) return std::nullopt;
  const Failure& f = found->second;
  if (f.kind == DecodeFailure::TooLarge ? max_bytes <= f.cap : max_bytes >= f.cap) return f.kind;
  return std::nullopt;
}

}  // namespace

struct QpdfDocument::Impl {
  // Declared first so it outlives the QPDF object reading from it.
  Source source;
  std::unique_ptr<QPDF> qpdf;
  std::vector<QPDFObjectHandle> pages;
  // The document never changes once loaded, so a stream decodes the same
  // every time.
  DecodedStreamCache decoded;
  // Parts of streams (font programs' tables), by the stream's key.
  struct Part {
    QpdfDocument::PartSelector select = nullptr;
    SharedBytes data;
    std::uint64_t decoded_size = 0;
  };
  std::unordered_map<std::uint64_t, Part> parts;
  // The buffer parts are inflated into, reused from stream to stream.
  Bytes scratch;
  // Failed decodes of whole data and of parts, by the stream's key.
  std::unordered_map<std::uint64_t, Failure> failures;
  std::unordered_map<std::uint64_t, Failure> part_failures;
  // What part decodes (font programs) may still inflate, over the whole
  // document: each page may use a different one.
  std::uint64_t part_bytes_left = QpdfDocument::max_document_part_bytes;
  // What each page-tree node inherits, found once: pages share their
  // ancestors, and a chain may be tens of thousands of nodes long.
  InheritedMemo inherited_dictionaries;
  InheritedMemo inherited_entries;
};

namespace {

// Warnings pile up inside QPDF even when suppressed; nobody reads them.
void drain_warnings(QPDF& qpdf) noexcept {
  try {
    (void)qpdf.getWarnings();
  } catch (...) {
  }
}

ReaderError error_from_current_exception() {
  try {
    throw;
  } catch (const QPDFExc& e) {
    return {reader_error_kind(e.getErrorCode(), e.getMessageDetail()), e.what(), {}};
  } catch (const QPDFSystemError& e) {
    return {ReaderErrorKind::Io, e.what(), std::error_code(e.getErrno(), std::generic_category())};
  } catch (const std::bad_alloc&) {
    return {ReaderErrorKind::Other, "out of memory", {}};
  } catch (const std::exception& e) {
    return {ReaderErrorKind::Other, e.what(), {}};
  } catch (...) {
    return {ReaderErrorKind::Other, "unknown reader failure", {}};
  }
}

std::uint64_t node_key(QPDFObjGen og) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(og.getObj())) << 16) |
         static_cast<std::uint16_t>(og.getGen());
}

bool is_name(QPDFObjectHandle h, const char* name) { return h.isName() && h.getName() == name; }

// A key's value, or nothing when the key is missing, null or a reference to
// an object that does not exist (QPDF resolves those to null).
std::optional<QPDFObjectHandle> entry(QPDFObjectHandle dict, const char* key) {
  // Asked first: QPDF answers a missing key with a fresh null object.
  if (!dict.isDictionary() || !dict.hasKey(key)) return std::nullopt;
  return dict.getKey(key);
}

std::vector<QPDFObjectHandle> walk_page_tree(QPDF& qpdf) {
  std::vector<QPDFObjectHandle> pages;
  const auto root = entry(qpdf.getTrailer(), "/Root");
  if (!root) return pages;
  const auto top = entry(*root, "/Pages");
  if (!top) return pages;
  std::vector<QPDFObjectHandle> stack{*top};
  std::unordered_set<std::uint64_t> seen;
  while (!stack.empty()) {
    QPDFObjectHandle node = std::move(stack.back());
    stack.pop_back();
    if (node.isIndirect() && !seen.insert(node_key(node.getObjGen())).second) continue;
    if (!node.isDictionary()) continue;
    // Through entry(): a page has no /Kids, and asking QPDF for a missing
    // key costs a fresh null object, per page.
    auto type = entry(node, "/Type");
    const bool is_page = type && is_name(*type, "/Page");
    auto kids = is_page ? std::nullopt : entry(node, "/Kids");
    if (kids && kids->isArray()) {
      // Reversed onto the stack so the kids come off in document order.
      for (int i = kids->getArrayNItems(); i-- > 0;) stack.push_back(kids->getArrayItem(i));
    } else if (!type || !is_name(*type, "/Pages")) {
      pages.push_back(node);
    }
  }
  return pages;
}

// A file whose page tree is lost (a /Pages that names a missing object) may
// still hold its pages: every /Type /Page object, in object-number order.
std::vector<QPDFObjectHandle> stray_pages(QPDF& qpdf) {
  std::vector<QPDFObjectHandle> pages;
  for (QPDFObjectHandle& object : qpdf.getAllObjects())
    if (object.isDictionary() && is_name(object.getKey("/Type"), "/Page")) pages.push_back(object);
  return pages;
}

// The /Resources the page inherits: the first ancestor's for which `stops`
// holds, following /Parent without revisiting a node (the page included).
// Every node the walk passes remembers its answer in `memo`, so the pages
// under one chain climb it once in all.
template <typename Stops>
std::optional<QPDFObjectHandle> inherited_resources(QPDFObjectHandle page, InheritedMemo& memo, Stops stops) {
  std::optional<std::uint64_t> page_key;
  if (page.isIndirect()) page_key = node_key(page.getObjGen());
  auto parent = entry(page, "/Parent");
  // Pages share their parent: once it is known, the walk ends there,
  // without the sets a longer walk needs.
  if (parent && parent->isDictionary() && parent->isIndirect()) {
    if (const auto known = memo.find(node_key(parent->getObjGen())); known != memo.end()) {
      if (known->second.source && known->second.source == page_key) return std::nullopt;
      return known->second.value;
    }
  }
  std::unordered_set<std::uint64_t> seen;
  if (page_key) seen.insert(*page_key);
  std::vector<std::uint64_t> path;
  Inherited found;
  bool closed_at_page = false;
  while (parent && parent->isDictionary()) {
    std::optional<std::uint64_t> key;
    if (parent->isIndirect()) {
      key = node_key(parent->getObjGen());
      if (const auto known = memo.find(*key); known != memo.end()) {
        found = known->second;
        break;
      }
      if (!seen.insert(*key).second) {
        closed_at_page = key == page_key;
        break;
      }
      path.push_back(*key);
    }
    if (auto inherited = entry(*parent, "/Resources"); inherited && stops(*inherited)) {
      found = {std::move(inherited), key};
      break;
    }
    parent = entry(*parent, "/Parent");
  }
  // A loop closed above the page holds no Resources anywhere on it, from
  // whichever node the walk starts; one closed through the page itself
  // passes a node a walk from elsewhere would read, so it is not kept.
  if (!closed_at_page)
    for (std::uint64_t key : path) memo.emplace(key, found);
  // Reached again from above, the page itself ends the walk with nothing.
  if (found.source && found.source == page_key) return std::nullopt;
  return found.value;
}

// The page's own /Resources, then the nearest ancestor's, following /Parent
// without revisiting a node.
std::vector<QPDFObjectHandle> resource_chain(QPDFObjectHandle page, InheritedMemo& memo) {
  std::vector<QPDFObjectHandle> chain;
  if (auto own = entry(page, "/Resources"); own && own->isDictionary()) chain.push_back(*own);
  if (auto inherited = inherited_resources(page, memo, [](QPDFObjectHandle h) { return h.isDictionary(); }))
    chain.push_back(*inherited);
  return chain;
}

// Counts the decoded data against the cap; what is kept is the subclass's.
class CappedSink : public Pipeline {
 public:
  explicit CappedSink(std::uint64_t cap) : Pipeline("capped sink", nullptr), cap_(cap) {}

  void write(unsigned char const* data, size_t len) final {
    if (len > cap_ - size_) {
      over_cap_ = true;
      // QPDF catches this and reports the decode as failed.
      throw std::length_error("decoded stream passes the size cap");
    }
    keep(data, len);
    size_ += len;
  }
  void finish() final {}

  bool over_cap() const { return over_cap_; }
  std::uint64_t size() const { return size_; }

  // Told, before the first byte, the size the stream says it decodes to.
  virtual void expect(std::uint64_t size) = 0;

  // Nothing written from now on would change what is kept.
  virtual bool satisfied() const { return false; }

  // Forgets every byte, to take the stream again from its start.
  void restart() {
    size_ = 0;
    over_cap_ = false;
    drop();
  }

 protected:
  virtual void keep(unsigned char const* data, size_t len) = 0;
  virtual void drop() = 0;

  std::uint64_t cap_;

 private:
  std::uint64_t size_ = 0;
  bool over_cap_ = false;
};

// Collects the decoded data: fresh pages, not the copying, dominate the cost
// of a stream that inflates to many megabytes.
class CappedBuffer final : public CappedSink {
 public:
  // Fills `data`, emptied first; its capacity is used.
  CappedBuffer(std::uint64_t cap, Bytes& data) : CappedSink(cap), data_(data) { data_.clear(); }

  // Reserves for the size the stream says it decodes to, within the cap:
  // one buffer, filled once, instead of a doubling chain of fresh pages.
  void expect(std::uint64_t size) override {
    const std::uint64_t reserve = std::min({size, cap_, max_expected_bytes});
    if (reserve == 0) return;
    try {
      if (reserve > data_.capacity()) {
        // Nothing to keep: no copy of the old contents.
        Bytes().swap(data_);
        data_.reserve(static_cast<std::size_t>(reserve));
      }
      expected_ = true;
    } catch (...) {
      // Only a hint: the buffer grows as it would have.
    }
  }

  Bytes take() {
    // Small streams are kept by caches: no idle capacity with them, nor
    // with a stream that said it was far longer than it is.
    if ((expected_ || data_.capacity() <= small_bytes) && data_.size() * 2 < data_.capacity())
      return Bytes(data_.begin(), data_.end());
    return std::move(data_);
  }

 private:
  static constexpr std::size_t small_bytes = 1 << 20;
  // Beyond this a stream's own word is not taken: bigger buffers double.
  static constexpr std::uint64_t max_expected_bytes = std::uint64_t{64} << 20;

  void keep(unsigned char const* data, size_t len) override {
    if (len > data_.capacity() - data_.size()) grow(data_.size() + len);
    data_.insert(data_.end(), data, data + len);
  }
  void drop() override { data_.clear(); }

  // Doubles, never past the cap (a stream just under it is not given twice
  // its size), never below what the write needs.
  void grow(std::size_t need) {
    const std::uint64_t doubled = std::max<std::uint64_t>(std::uint64_t{data_.capacity()} * 2, 4096);
    Bytes bigger;
    bigger.reserve(std::max<std::size_t>(need, static_cast<std::size_t>(std::min(doubled, cap_))));
    bigger.insert(bigger.end(), data_.begin(), data_.end());
    data_.swap(bigger);
  }

  Bytes& data_;
  bool expected_ = false;
};

// Hands the decoded data to a part collector, made once the stream's
// expected size is known; without a selector every byte is kept.
class PartSink final : public CappedSink {
 public:
  PartSink(std::uint64_t cap, Bytes& buffer, QpdfDocument::PartSelector select)
      : CappedSink(cap), buffer_(buffer), select_(select) {
    buffer_.clear();
  }

  void expect(std::uint64_t size) override {
    if (select_) collector_ = select_(buffer_, std::min(size, cap_));
  }

  // The part, or nothing when the whole data is in the buffer.
  std::optional<Bytes> part() { return collector_ ? collector_->finish() : std::nullopt; }
  bool satisfied() const override { return collector_ && collector_->complete(); }

 private:
  void keep(unsigned char const* data, size_t len) override {
    if (collector_) {
      collector_->write(ByteView(data, len));
    } else {
      buffer_.insert(buffer_.end(), data, data + len);
    }
  }
  // The caller tells the expected size again, which makes a fresh collector.
  void drop() override {
    collector_.reset();
    buffer_.clear();
  }

  Bytes& buffer_;
  QpdfDocument::PartSelector select_;
  std::unique_ptr<QpdfDocument::PartCollector> collector_;
};

// A length the dictionary gives at `key`, at most a gigabyte; 0 when it
// gives none.
std::uint64_t dictionary_length(QPDFObjectHandle dict, const char* key) {
  constexpr std::uint64_t max_length = std::uint64_t{1} << 30;
  auto value = entry(dict, key);
  if (!value || !value->isInteger()) return 0;
  const long long n = value->getIntValue();
  return n > 0 ? std::min<std::uint64_t>(static_cast<std::uint64_t>(n), max_length) : 0;
}

// What a stream's dictionary says it decodes to: /DL, else a font file's
// /Length1 to /Length3 summed; 0 when it says nothing usable. A hint only,
// so it is believed no further than the stored length could inflate.
std::uint64_t decoded_size_hint(QPDFObjectHandle dict) {
  constexpr std::uint64_t max_inflation = 1032;  // deflate's best ratio, near enough
  const auto count = [&](const char* key) { return dictionary_length(dict, key); };
  const std::uint64_t stored = count("/Length");
  std::uint64_t hint = count("/DL");
  if (hint == 0) hint = count("/Length1") + count("/Length2") + count("/Length3");
  return std::min(hint, stored * max_inflation);
}

// Numbers QPDF's int-based object ids can hold.
bool is_stream_number(ObjectId id) {
  return id.number != 0 && id.number <= static_cast<std::uint32_t>(std::numeric_limits<int>::max());
}

// A stream's whole decoded data kept earlier; too large when its decode
// passed only under a larger cap.
// Keeps a fresh decode whole for later callers; one that cannot be kept is a failed decode.
Expected<SharedBytes, DecodeFailure> keep_whole(DecodedStreamCache& decoded, std::uint64_t key, Bytes&& fresh) {
  try {
    SharedBytes shared = std::make_shared<const Bytes>(std::move(fresh));
    decoded.keep(key, shared);
    return shared;
  } catch (...) {
    return kolvex::unexpected(DecodeFailure::Failed);
  }
}

std::optional<Expected<SharedBytes, DecodeFailure>> kept_whole(const DecodedStreamCache& decoded, std::uint64_t key,
                                                               std::uint64_t max_bytes) {
  SharedBytes kept = decoded.find_shared(key);
  if (!kept) return std::nullopt;
  if (kept->size() > max_bytes) {
    return Expected<SharedBytes, DecodeFailure>(kolvex::unexpected(DecodeFailure::TooLarge));
  }
  return Expected<SharedBytes, DecodeFailure>(std::move(kept));
}

// Bytes handed out shared, as the decoded ones are.
Expected<SharedBytes, DecodeFailure> shared(Expected<Bytes, DecodeFailure> bytes) {
  if (!bytes) return kolvex::unexpected(bytes.error());
  try {
    return std::make_shared<const Bytes>(std::move(*bytes));
  } catch (...) {
    return kolvex::unexpected(DecodeFailure::Failed);
  }
}

// /Filter /FlateDecode (alone, or alone in an array) and no /DecodeParms.
bool plain_flate(QPDFObjectHandle dict) {
  auto filter = entry(dict, "/Filter");
  if (!filter) return false;
  const bool flate = is_name(*filter, "/FlateDecode") ||
                     (filter->isArray() && filter->getArrayNItems() == 1 && is_name(filter->getArrayItem(0), "/FlateDecode"));
  return flate && !entry(dict, "/DecodeParms");
}

// A stream's data as stored.
class StoredBytes final : public Pipeline {
 public:
  StoredBytes() : Pipeline("stored bytes", nullptr) {}
  void write(unsigned char const* data, size_t len) override { bytes.insert(bytes.end(), data, data + len); }
  void finish() override {}
  Bytes bytes;
};

// A clean zlib stream inflated by our own inflater, several times faster
// than zlib. Each 64 KB piece goes to `sink` only once the next one has
// inflated without fault. StoredFlate's pieces (zlib's) are never longer,
// so wherever it would stop (the cap passed, the sink satisfied) the piece
// it stopped in inflated cleanly, and this stops too, with the same result.
// False, leaving it to StoredFlate from the start, on a fault or a missing
// check sum: StoredFlate says what those come to.
bool inflate_quickly(QPDFObjectHandle stream, CappedSink& sink, std::uint64_t stored_size, std::uint64_t hint) {
  StoredBytes stored;
  stored.bytes.reserve(stored_size);
  if (!stream.pipeStreamData(&stored, nullptr, 0, qpdf_dl_none, true, true)) return false;
  const Bytes& data = stored.bytes;
  if (data.size() < 2 || !plain_zlib_header(data[0], data[1])) return false;
  constexpr std::size_t check_bytes = 4;
  constexpr std::uint64_t piece = 65536;
  // Without a hint, a content stream's usual inflation.
  Inflater inflater(ByteView(data).subspan(2), hint != 0 ? hint : 4 * data.size());
  std::uint64_t written = 0;
  try {
    for (;;) {
      const Inflater::Status status = inflater.run(written + 2 * piece);
      if (status == Inflater::Status::Fault) return false;
      if (status == Inflater::Status::End) {
        if (data.size() - 2 - inflater.consumed_bytes() < check_bytes) return false;
        for (ByteView rest = inflater.output_from(written); !rest.empty() && !sink.satisfied();) {
          const ByteView next = rest.first(std::min<std::size_t>(rest.size(), piece));
          sink.write(next.data(), next.size());
          rest = rest.subspan(next.size());
        }
        return true;
      }
      const ByteView next = inflater.output_from(written).first(piece);
      sink.write(next.data(), next.size());
      written += piece;
      if (sink.satisfied()) return true;
      inflater.discard_before(written);
    }
  } catch (...) {
    // The cap passed settles it, as it does StoredFlate; anything else is
    // StoredFlate's to meet.
    return sink.over_cap();
  }
}

// A plain Flate stream inflated by our inflater or StoredFlate: true when that settled it,
// decoded or past the cap (where QPDF's filter would have passed it at the
// same byte). Anything but one clean zlib stream is for QPDF's own filter,
// from the start.
bool inflate_stored(QPDFObjectHandle stream, QPDFObjectHandle dict, CappedSink& sink, std::uint64_t hint,
                    std::uint64_t max_stored) {
  if (!plain_flate(dict)) return false;
  if (inflate_quickly(stream, sink, std::min(dictionary_length(dict, "/Length"), max_stored), hint)) return true;
  sink.restart();
  sink.expect(hint);
  bool ok = false;
  bool clean = false;
  try {
    StoredFlate inflater(sink, [&sink] { return sink.satisfied(); });
    ok = stream.pipeStreamData(&inflater, nullptr, 0, qpdf_dl_none, true, true);
    clean = inflater.clean();
  } catch (...) {
    ok = false;
  }
  return sink.over_cap() || (ok && clean);
}

// Pipes the stream's decoded data into `sink`; what failed, if anything.
// No stored data is longer than the file's `file_size`.
std::optional<DecodeFailure> decode_with(QPDF& qpdf, ObjectId id, CappedSink& sink, std::uint64_t file_size) {
  // No Expected held across the try: its optional error confuses the compiler's warnings.
  std::optional<DecodeFailure> failure = DecodeFailure::Failed;
  try {
    QPDFObjectHandle stream = qpdf.getObject(static_cast<int>(id.number), id.generation);
    if (!stream.isStream()) {
      failure = DecodeFailure::NotAStream;
    } else {
      QPDFObjectHandle dict = stream.getDict();
      const std::uint64_t hint = decoded_size_hint(dict);
      sink.expect(hint);
      bool ok = true;
      bool attempted = true;
      if (!inflate_stored(stream, dict, sink, hint, file_size)) {
        sink.restart();
        sink.expect(hint);
        if (!entry(dict, "/Filter")) {
          // Stored as is: QPDF's filter check would only make null objects
          // for the keys the stream lacks, on every page's content.
          ok = stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, true, true);
        } else {
          ok = stream.pipeStreamData(&sink, &attempted, 0, qpdf_dl_specialized, true, true);
        }
      }
      if (sink.over_cap()) {
        failure = DecodeFailure::TooLarge;
      } else if (!ok) {
        failure = DecodeFailure::Failed;  // QPDF clears `attempted` then
      } else if (!attempted) {
        failure = DecodeFailure::NotDecodable;
      } else {
        failure.reset();
      }
    }
  } catch (...) {
    // The cap must still be known when QPDF lets the throw through.
    if (sink.over_cap()) failure = DecodeFailure::TooLarge;
  }
  drain_warnings(qpdf);
  return failure;
}

}  // namespace

QpdfDocument::QpdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
QpdfDocument::QpdfDocument(QpdfDocument&&) noexcept = default;
QpdfDocument& QpdfDocument::operator=(QpdfDocument&&) noexcept = default;
QpdfDocument::~QpdfDocument() = default;

Expected<QpdfDocument, ReaderError> QpdfDocument::load(Source source,
                                                       const std::optional<std::string>& password) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::move(source);
  try {
    impl->qpdf = std::make_unique<QPDF>();
  } catch (...) {
    return kolvex::unexpected(error_from_current_exception());
  }
  QPDF& qpdf = *impl->qpdf;
  try {
    qpdf.setSuppressWarnings(true);
    qpdf.setAttemptRecovery(true);
    // QPDF wraps the pointer without copying; the impl keeps the bytes alive.
    const ByteView bytes = impl->source.bytes;
    static const char empty = 0;
    const char* data = bytes.empty() ? &empty : reinterpret_cast<const char*>(bytes.data());
    qpdf.processMemoryFile("input", data, bytes.size(), password ? password->c_str() : nullptr);
  } catch (...) {
    drain_warnings(qpdf);
    return kolvex::unexpected(error_from_current_exception());
  }
  drain_warnings(qpdf);
  // Reader errors met on the page tree leave the pages found so far.
  try {
    impl->pages = walk_page_tree(qpdf);
    if (impl->pages.empty()) impl->pages = stray_pages(qpdf);
  } catch (...) {
  }
  drain_warnings(qpdf);
  return QpdfDocument(std::move(impl));
}

bool QpdfDocument::encrypt_refers_to_dictionary() const {
  bool result = false;
  try {
    // Not entry(): a dangling reference must stay told apart from a direct
    // object, and hasKey() already calls it absent.
    QPDFObjectHandle encrypt = impl_->qpdf->getTrailer().getKey("/Encrypt");
    result = encrypt.isIndirect() && encrypt.isDictionary();
  } catch (...) {
  }
  drain_warnings(*impl_->qpdf);
  return result;
}

std::size_t QpdfDocument::page_count() const { return impl_->pages.size(); }

std::optional<ObjectId> QpdfDocument::page_id(std::size_t page_index) const {
  if (page_index >= impl_->pages.size()) return std::nullopt;
  QPDFObjectHandle page = impl_->pages[page_index];
  if (!page.isIndirect()) return std::nullopt;
  const QPDFObjGen og = page.getObjGen();
  return ObjectId{static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
}

std::vector<std::string> QpdfDocument::page_font_names(std::size_t page_index) const {
  std::vector<std::string> names;
  if (page_index >= impl_->pages.size()) return names;
  try {
    for (QPDFObjectHandle resources : resource_chain(impl_->pages[page_index], impl_->inherited_dictionaries)) {
      auto fonts = entry(resources, "/Font");
      if (!fonts || !fonts->isDictionary()) continue;
      const std::size_t known = names.size();
      for (const std::string& key : fonts->getKeys()) {
        if (!entry(*fonts, key.c_str())) continue;
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(known), key) !=
            names.begin() + static_cast<std::ptrdiff_t>(known)) {
          continue;
        }
        names.push_back(key);
      }
    }
  } catch (...) {
  }
  drain_warnings(*impl_->qpdf);
  return names;
}

std::vector<PdfObject> QpdfDocument::page_resources(std::size_t page_index) const {
  std::vector<PdfObject> out;
  if (page_index >= impl_->pages.size()) return out;
  try {
    for (QPDFObjectHandle resources : resource_chain(impl_->pages[page_index], impl_->inherited_dictionaries))
      out.push_back(PdfObject(std::make_shared<const PdfObject::Impl>(PdfObject::Impl{impl_->qpdf.get(), std::move(resources)})));
  } catch (...) {
  }
  drain_warnings(*impl_->qpdf);
  return out;
}

PdfObject QpdfDocument::inherited_resources_entry(std::size_t page_index) const {
  if (page_index >= impl_->pages.size()) return {};
  PdfObject out;
  try {
    if (auto inherited = inherited_resources(impl_->pages[page_index], impl_->inherited_entries,
                                             [](QPDFObjectHandle) { return true; }))
      out = PdfObject(std::make_shared<const PdfObject::Impl>(PdfObject::Impl{impl_->qpdf.get(), std::move(*inherited)}));
  } catch (...) {
  }
  drain_warnings(*impl_->qpdf);
  return out;
}

std::vector<ObjectId> QpdfDocument::page_content_ids(std::size_t page_index) const {
  std::vector<ObjectId> ids;
  if (page_index >= impl_->pages.size()) return ids;
  auto add = [&ids](QPDFObjectHandle h) {
    if (!h.isIndirect() || !h.isStream()) return;
    const QPDFObjGen og = h.getObjGen();
    ids.push_back({static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())});
  };
  try {
    auto contents = entry(impl_->pages[page_index], "/Contents");
    if (contents && contents->isArray()) {
      const int n = contents->getArrayNItems();
      for (int i = 0; i < n; ++i) add(contents->getArrayItem(i));
    } else if (contents) {
      add(*contents);
    }
  } catch (...) {
  }
  drain_warnings(*impl_->qpdf);
  return ids;
}

Expected<Bytes, DecodeFailure> QpdfDocument::decode_stream(ObjectId id, std::uint64_t max_bytes) const {
  if (!is_stream_number(id)) {
    return kolvex::unexpected(DecodeFailure::NotAStream);
  }
  const std::uint64_t key = object_key(id);
  if (const Bytes* kept = impl_->decoded.find(key)) {
    // The whole decode succeeded once: under a smaller cap it would have
    // stopped as too large.
    if (kept->size() > max_bytes) return kolvex::unexpected(DecodeFailure::TooLarge);
    try {
      return *kept;
    } catch (...) {
      return kolvex::unexpected(DecodeFailure::Failed);
    }
  }
  auto result = decode_fresh(id, max_bytes);
  if (result) impl_->decoded.keep(key, *result);
  return result;
}

Expected<SharedBytes, DecodeFailure> QpdfDocument::decode_shared(ObjectId id, std::uint64_t max_bytes) const {
  if (!is_stream_number(id)) {
    return kolvex::unexpected(DecodeFailure::NotAStream);
  }
  const std::uint64_t key = object_key(id);
  if (auto kept = kept_whole(impl_->decoded, key, max_bytes)) return std::move(*kept);
  auto fresh = decode_fresh(id, max_bytes);
  if (!fresh) return kolvex::unexpected(fresh.error());
  return keep_whole(impl_->decoded, key, std::move(*fresh));
}

Expected<SharedBytes, DecodeFailure> QpdfDocument::decode_shared_in_budget(ObjectId id, std::uint64_t max_bytes) const {
  if (!is_stream_number(id)) {
    return kolvex::unexpected(DecodeFailure::NotAStream);
  }
  const std::uint64_t key = object_key(id);
  if (auto kept = kept_whole(impl_->decoded, key, max_bytes)) return std::move(*kept);
  std::uint64_t inflated = 0;
  auto fresh = decode_fresh(id, std::min(max_bytes, impl_->part_bytes_left), &inflated);
  impl_->part_bytes_left -= std::min(impl_->part_bytes_left, inflated);
  if (!fresh) return kolvex::unexpected(fresh.error());
  return keep_whole(impl_->decoded, key, std::move(*fresh));
}

Expected<SharedBytes, DecodeFailure> QpdfDocument::decode_or_stored_shared(ObjectId id,
                                                                           std::uint64_t max_bytes) const {
  auto bytes = decode_shared(id, max_bytes);
  if (bytes) return bytes;
  return shared(stored_stream(id, max_bytes));
}

Expected<SharedBytes, DecodeFailure> QpdfDocument::decode_part_shared(ObjectId id, std::uint64_t max_bytes,
                                                                      PartSelector select,
                                                                      bool stored_on_failure) const {
  auto part = decode_part(id, max_bytes, select);
  if (part || !stored_on_failure) return part;
  return shared(stored_stream(id, max_bytes));
}

Expected<SharedBytes, DecodeFailure> QpdfDocument::decode_part(ObjectId id, std::uint64_t max_bytes,
                                                               PartSelector select) const {
  if (!is_stream_number(id)) {
    return kolvex::unexpected(DecodeFailure::NotAStream);
  }
  const std::uint64_t key = object_key(id);
  // Kept whole for another reader: no decode at all.
  if (auto kept = kept_whole(impl_->decoded, key, max_bytes)) return std::move(*kept);
  if (const auto found = impl_->parts.find(key); found != impl_->parts.end() && found->second.select == select) {
    // As for whole data: the decode once passed under a larger cap.
    if (found->second.decoded_size > max_bytes) return kolvex::unexpected(DecodeFailure::TooLarge);
    return found->second.data;
  }
  if (const auto failed = known_failure(impl_->part_failures, key, select, max_bytes))
    return kolvex::unexpected(*failed);
  // Past the document's budget a program decodes as if too large.
  const std::uint64_t cap = std::min(max_bytes, impl_->part_bytes_left);
  Bytes& scratch = impl_->scratch;
  PartSink sink(cap, scratch, select);
  const auto failure = decode_with(*impl_->qpdf, id, sink, impl_->source.bytes.size());
  // Stopped past the cap, it inflated all of it.
  impl_->part_bytes_left -= std::min(impl_->part_bytes_left, sink.over_cap() ? cap : sink.size());
  if (failure && cap == max_bytes) {
    try {
      impl_->part_failures.insert_or_assign(key, Failure{*failure, max_bytes, select});
    } catch (...) {
    }
  }
  Expected<SharedBytes, DecodeFailure> result = kolvex::unexpected(DecodeFailure::Failed);
  if (failure) {
    result = kolvex::unexpected(*failure);
  } else {
    try {
      std::optional<Bytes> part = sink.part();
      if (!part) {
        SharedBytes whole = std::make_shared<const Bytes>(scratch.begin(), scratch.end());
        impl_->decoded.keep(key, whole);
        result = std::move(whole);
      } else {
        SharedBytes shared = std::make_shared<const Bytes>(std::move(*part));
        // Charged to the same budget as whole streams, under a key no object has.
        constexpr std::uint64_t part_key_bit = std::uint64_t{1} << 63;
        result = shared;
        try {
          if (impl_->decoded.keep(key | part_key_bit, shared))
            impl_->parts.insert_or_assign(key, Impl::Part{select, std::move(shared), sink.size()});
        } catch (...) {
          // Keeping is an optimisation: without the memory, the part is made again.
        }
      }
    } catch (...) {
      result = kolvex::unexpected(DecodeFailure::Failed);
    }
  }
  // A huge stream's buffer is not held for the rest of the document.
  constexpr std::size_t max_scratch_bytes = std::size_t{16} << 20;
  if (scratch.capacity() > max_scratch_bytes) Bytes().swap(scratch);
  return result;
}

Expected<Bytes, DecodeFailure> QpdfDocument::decode_fresh(ObjectId id, std::uint64_t max_bytes,
                                                          std::uint64_t* inflated) const {
  const std::uint64_t key = object_key(id);
  if (const auto failed = known_failure(impl_->failures, key, nullptr, max_bytes)) return kolvex::unexpected(*failed);
  Bytes data;
  CappedBuffer sink(max_bytes, data);
  const auto failure = decode_with(*impl_->qpdf, id, sink, impl_->source.bytes.size());
  if (inflated != nullptr) *inflated = sink.over_cap() ? max_bytes : sink.size();
  if (failure) {
    try {
      impl_->failures.insert_or_assign(key, Failure{*failure, max_bytes, nullptr});
    } catch (...) {
    }
    return kolvex::unexpected(*failure);
  }
  try {
    return sink.take();
  } catch (...) {
    return kolvex::unexpected(DecodeFailure::Failed);
  }
}

Expected<Bytes, DecodeFailure> QpdfDocument::stored_stream(ObjectId id, std::uint64_t max_bytes) const {
  QPDF& qpdf = *impl_->qpdf;
  Expected<Bytes, DecodeFailure> result = kolvex::unexpected(DecodeFailure::NotAStream);
  if (!is_stream_number(id)) return result;
  try {
    QPDFObjectHandle stream = qpdf.getObject(static_cast<int>(id.number), id.generation);
    if (stream.isStream()) {
      // Stored data is bounded by the file the document was read from.
      const std::shared_ptr<Buffer> raw = stream.getRawStreamData();
      const std::size_t size = raw ? raw->getSize() : 0;
      const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(size, max_bytes));
      const unsigned char* data = raw ? raw->getBuffer() : nullptr;
      result = data ? Bytes(data, data + kept) : Bytes();
    }
  } catch (...) {
    result = kolvex::unexpected(DecodeFailure::Failed);
  }
  drain_warnings(qpdf);
  return result;
}

PdfObject QpdfDocument::page(std::size_t page_index) const {
  if (page_index >= impl_->pages.size()) return {};
  return PdfObject(std::make_shared<const PdfObject::Impl>(PdfObject::Impl{impl_->qpdf.get(), impl_->pages[page_index]}));
}

PdfObject QpdfDocument::object(ObjectId id) const {
  if (!is_stream_number(id)) return {};
  QPDF& qpdf = *impl_->qpdf;
  PdfObject result;
  try {
    QPDFObjectHandle h = qpdf.getObject(static_cast<int>(id.number), id.generation);
    if (!h.isNull()) result = PdfObject(std::make_shared<const PdfObject::Impl>(PdfObject::Impl{&qpdf, std::move(h)}));
  } catch (...) {
  }
  drain_warnings(qpdf);
  return result;
}

PdfObject QpdfDocument::catalog() const {
  QPDF& qpdf = *impl_->qpdf;
  PdfObject result;
  try {
    QPDFObjectHandle h = qpdf.getTrailer().getKey("/Root");
    if (!h.isNull()) result = PdfObject(std::make_shared<const PdfObject::Impl>(PdfObject::Impl{&qpdf, std::move(h)}));
  } catch (...) {
  }
  drain_warnings(qpdf);
  return result;
}

PdfObject QpdfDocument::trailer() const {
  QPDF& qpdf = *impl_->qpdf;
  PdfObject result;
  try {
    QPDFObjectHandle h = qpdf.getTrailer();
    if (h.isDictionary()) result = PdfObject(std::make_shared<const PdfObject::Impl>(PdfObject::Impl{&qpdf, std::move(h)}));
  } catch (...) {
  }
  drain_warnings(qpdf);
  return result;
}

}  // namespace morvath::reader
