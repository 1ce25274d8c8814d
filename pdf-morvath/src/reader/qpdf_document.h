#pragma once
// A PDF loaded by QPDF, behind a surface that throws nothing and leaks no
// QPDF type. QPDF reads objects lazily from the buffer it was given, so the
// document keeps that buffer: borrowed (the caller's input, alive for the
// whole conversion) or shared (a repaired copy handed over).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/expected.h"
#include "reader/pdf_object.h"
#include "reader/reader_error.h"

namespace morvath::reader {

using kolvex::ByteView;
using kolvex::Bytes;
using kolvex::Expected;
using kolvex::SharedBytes;

// The bytes a document is read from. A borrowed source must outlive every
// document loaded from it; a shared one is kept alive by the document.
struct Source {
  ByteView bytes;
  SharedBytes owner;

  static Source borrowed(ByteView bytes) { return {bytes, nullptr}; }
  static Source shared(SharedBytes owned) {
    const ByteView view = owned ? ByteView(*owned) : ByteView();
    return {view, std::move(owned)};
  }
};

enum class DecodeFailure : std::uint8_t {
  NotAStream,
  // The filters cannot be decoded at the lossless level (images, say).
  NotDecodable,
  // A filter failed on the data.
  Failed,
  // The decoded data would pass the cap.
  TooLarge,
};

class QpdfDocument {
 public:
  // Loads with recovery on and warnings suppressed; QPDF reads object
  // streams and decrypts with `password` (the empty one when absent).
  static Expected<QpdfDocument, ReaderError> load(Source source, const std::optional<std::string>& password);

  QpdfDocument(QpdfDocument&&) noexcept;
  QpdfDocument& operator=(QpdfDocument&&) noexcept;
  ~QpdfDocument();

  // The trailer's /Encrypt is a reference to an object that exists and is a
  // dictionary (a direct dictionary or a dangling reference is not).
  bool encrypt_refers_to_dictionary() const;

  // The leaves of the page tree in document order, found by our own walk:
  // iterative, a node met before is skipped, so depth and cycles are harmless.
  std::size_t page_count() const;
  // The page's object id; nothing for a page written as a direct object.
  std::optional<ObjectId> page_id(std::size_t page_index) const;

  // The font resource names of a page: its own resources first, then those
  // inherited from the nearest ancestor that has them; ascending within each.
  std::vector<std::string> page_font_names(std::size_t page_index) const;

  // The page's own resource dictionary, then the one it inherits from its
  // nearest ancestor that has one; either may be missing.
  std::vector<PdfObject> page_resources(std::size_t page_index) const;

  // The Resources entry of the page's nearest ancestor that has one, as
  // written (a reference keeps its id); null when none has.
  PdfObject inherited_resources_entry(std::size_t page_index) const;

  // The ids of the page's content streams, in order.
  std::vector<ObjectId> page_content_ids(std::size_t page_index) const;

  // A stream's data decoded at the lossless level; past `max_bytes` the
  // decode stops and counts as failed.
  Expected<Bytes, DecodeFailure> decode_stream(ObjectId id, std::uint64_t max_bytes) const;
  // A stream's data as stored (still filtered), at most its first `max_bytes`.
  Expected<Bytes, DecodeFailure> stored_stream(ObjectId id, std::uint64_t max_bytes) const;
  // decode_stream without a copy of data the document keeps (never null on
  // success).
  Expected<SharedBytes, DecodeFailure> decode_shared(ObjectId id, std::uint64_t max_bytes) const;
  // The same, or the stored bytes when a filter fails or the decode passes
  // `max_bytes`.
  Expected<SharedBytes, DecodeFailure> decode_or_stored_shared(ObjectId id, std::uint64_t max_bytes) const;

  // Keeps, as a big stream decodes, the part of its data that its readers
  // look at.
  class PartCollector {
   public:
    virtual ~PartCollector() = default;
    // The next decoded bytes.
    virtual void write(ByteView piece) = 0;
    // After the last: the part, or nothing when readers need all of the
    // data, which is then in the buffer the collector was made with.
    virtual std::optional<Bytes> finish() = 0;
    // The part is whole: what follows would change nothing, so a stream
    // that inflated cleanly so far need not be inflated further.
    virtual bool complete() const { return false; }
  };
  // Makes the collector of one stream, keeping bytes in `buffer` (emptied;
  // reused from stream to stream); `expected_size` is what the stream says
  // it decodes to, within the cap.
  using PartSelector = std::unique_ptr<PartCollector> (*)(Bytes& buffer, std::uint64_t expected_size);
  // decode_shared (decode_or_stored_shared with `stored_on_failure`) for
  // readers that see only the part `select` collects: the stream is
  // inflated until the part is complete (to its end when QPDF's own filter
  // must take it), and only the part is kept, in a buffer the
  // document reuses, so a big font program costs no fresh memory beyond its
  // tables. Data kept whole is given whole; failures are decode_shared's.
  // Decodes of parts inflate at most `max_document_part_bytes` afresh over
  // the whole document; past that they fail as too large.
  Expected<SharedBytes, DecodeFailure> decode_part_shared(ObjectId id, std::uint64_t max_bytes, PartSelector select,
                                                          bool stored_on_failure) const;
  static constexpr std::uint64_t max_document_part_bytes = std::uint64_t{1} << 30;
  // decode_shared for font data read whole (embedded CMaps, CIDToGIDMap,
  // Type 1 programs): what it inflates afresh counts against the same
  // budget as decodes of parts, and past it the data is too large.
  Expected<SharedBytes, DecodeFailure> decode_shared_in_budget(ObjectId id, std::uint64_t max_bytes) const;

  // The page's dictionary; null past the last page.
  PdfObject page(std::size_t page_index) const;
  // An object by id, null when it does not exist.
  PdfObject object(ObjectId id) const;
  // The trailer's /Root as written (a reference keeps its id); null when absent.
  PdfObject catalog() const;
  // The trailer dictionary; null when there is none.
  PdfObject trailer() const;

 private:
  struct Impl;
  explicit QpdfDocument(std::unique_ptr<Impl> impl);
  // Decodes through QPDF, the kept data not looked at.
  // `inflated`, when given, receives what the decode wrote, failed or not.
  Expected<Bytes, DecodeFailure> decode_fresh(ObjectId id, std::uint64_t max_bytes,
                                              std::uint64_t* inflated = nullptr) const;
  Expected<SharedBytes, DecodeFailure> decode_part(ObjectId id, std::uint64_t max_bytes, PartSelector select) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace morvath::reader
