#pragma once
// One object of a loaded document, for walks over resources, XObjects and
// fonts without QPDF types. Every accessor follows references, throws
// nothing, and answers as for a null object when the reader fails.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvath::reader {

struct ObjectId {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

// A key for hashed sets of object ids.
inline std::uint64_t object_key(ObjectId id) {
  return (static_cast<std::uint64_t>(id.number) << 16) | id.generation;
}

enum class ObjectKind : std::uint8_t { Null, Boolean, Integer, Real, Name, String, Array, Dictionary, Stream };

class PdfObject {
 public:
  // Defined in reader/ only.
  struct Impl;

  // A null object.
  PdfObject();
  PdfObject(const PdfObject&);
  PdfObject(PdfObject&&) noexcept;
  PdfObject& operator=(const PdfObject&);
  PdfObject& operator=(PdfObject&&) noexcept;
  ~PdfObject();

  ObjectKind kind() const;
  bool is_null() const { return kind() == ObjectKind::Null; }
  // The id when this handle is a reference (or came from one).
  std::optional<ObjectId> id() const;
  // The same for every handle on one object, direct ones too (a Resources
  // dictionary written inside its page-tree node), while the document
  // lives; 0 for a handle on nothing.
  std::uintptr_t identity() const;
  // An Integer object's value; a real number gives nothing.
  std::optional<std::int64_t> integer() const;
  // A Real object's value; an integer gives nothing.
  std::optional<double> real() const;
  // An Integer or Real object's value as a real number.
  std::optional<double> number() const;
  // A Name object's bytes without the leading "/".
  std::optional<std::string> name() const;
  // A String object's bytes, escapes and hex undone, after decryption.
  std::optional<std::string> string_bytes() const;

  // A dictionary's entry, or a stream's dictionary entry; `key` without "/".
  // Null when absent.
  PdfObject get(std::string_view key) const;
  bool has_key(std::string_view key) const;
  // A dictionary's (or stream dictionary's) values in ascending key order,
  // with their keys (without "/").
  std::vector<std::pair<std::string, PdfObject>> entries() const;

  // An array's items; empty for anything else.
  std::vector<PdfObject> items() const;
  // One item at a time, for arrays too long to copy whole; an index past
  // the end gives null.
  std::size_t item_count() const;
  PdfObject item(std::size_t index) const;

 private:
  friend class QpdfDocument;
  explicit PdfObject(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

}  // namespace morvath::reader
