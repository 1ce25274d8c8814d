#include "reader/pdf_object.h"

// Named here, not only through the impl header: the fuzz build sends files
// that include QPDF to g++ by looking for this line.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDFObjectHandle.hh>

#include <utility>

#include "reader/pdf_object_impl.h"

namespace morvath::reader {

namespace {

// Runs `read` on the handle, answering `fallback` when QPDF throws; the
// warnings a lazy read leaves are drained either way.
template <typename T, typename Read>
T guarded(const std::shared_ptr<const PdfObject::Impl>& impl, T fallback, Read read) {
  if (!impl || impl->qpdf == nullptr) return fallback;
  T result = fallback;
  try {
    result = read(impl->handle);
  } catch (...) {
    result = std::move(fallback);
  }
  drain_qpdf_warnings(*impl->qpdf);
  return result;
}

// A dictionary to read keys from: the object itself, or a stream's dictionary.
QPDFObjectHandle key_source(QPDFObjectHandle h) {
  if (h.isStream()) return h.getDict();
  return h;
}

}  // namespace

PdfObject::PdfObject() = default;
PdfObject::PdfObject(const PdfObject&) = default;
PdfObject::PdfObject(PdfObject&&) noexcept = default;
PdfObject& PdfObject::operator=(const PdfObject&) = default;
PdfObject& PdfObject::operator=(PdfObject&&) noexcept = default;
PdfObject::~PdfObject() = default;
PdfObject::PdfObject(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

ObjectKind PdfObject::kind() const {
  return guarded(impl_, ObjectKind::Null, [](QPDFObjectHandle h) {
    if (h.isBool()) return ObjectKind::Boolean;
    if (h.isInteger()) return ObjectKind::Integer;
    if (h.isReal()) return ObjectKind::Real;
    if (h.isName()) return ObjectKind::Name;
    if (h.isString()) return ObjectKind::String;
    if (h.isArray()) return ObjectKind::Array;
    if (h.isDictionary()) return ObjectKind::Dictionary;
    if (h.isStream()) return ObjectKind::Stream;
    return ObjectKind::Null;
  });
}

std::optional<ObjectId> PdfObject::id() const {
  return guarded(impl_, std::optional<ObjectId>(), [](QPDFObjectHandle h) -> std::optional<ObjectId> {
    if (!h.isIndirect()) return std::nullopt;
    const QPDFObjGen og = h.getObjGen();
    if (og.getObj() <= 0) return std::nullopt;
    return ObjectId{static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
  });
}

std::uintptr_t PdfObject::identity() const {
  return guarded(impl_, std::uintptr_t{0},
                 [](QPDFObjectHandle h) { return reinterpret_cast<std::uintptr_t>(h.getObjectPtr()); });
}

std::optional<std::int64_t> PdfObject::integer() const {
  return guarded(impl_, std::optional<std::int64_t>(), [](QPDFObjectHandle h) -> std::optional<std::int64_t> {
    if (!h.isInteger()) return std::nullopt;
    return static_cast<std::int64_t>(h.getIntValue());
  });
}

std::optional<double> PdfObject::real() const {
  return guarded(impl_, std::optional<double>(), [](QPDFObjectHandle h) -> std::optional<double> {
    if (!h.isReal()) return std::nullopt;
    return h.getNumericValue();
  });
}

std::optional<double> PdfObject::number() const {
  return guarded(impl_, std::optional<double>(), [](QPDFObjectHandle h) -> std::optional<double> {
    if (h.isInteger()) return static_cast<double>(h.getIntValue());
    if (h.isReal()) return h.getNumericValue();
    return std::nullopt;
  });
}

std::optional<std::string> PdfObject::name() const {
  return guarded(impl_, std::optional<std::string>(), [](QPDFObjectHandle h) -> std::optional<std::string> {
    if (!h.isName()) return std::nullopt;
    std::string n = h.getName();
    if (!n.empty() && n.front() == '/') n.erase(0, 1);
    return n;
  });
}

std::optional<std::string> PdfObject::string_bytes() const {
  return guarded(impl_, std::optional<std::string>(), [](QPDFObjectHandle h) -> std::optional<std::string> {
    if (!h.isString()) return std::nullopt;
    return h.getStringValue();
  });
}

PdfObject PdfObject::get(std::string_view key) const {
  auto found = guarded(impl_, std::optional<QPDFObjectHandle>(),
                       [key](QPDFObjectHandle h) -> std::optional<QPDFObjectHandle> {
                         QPDFObjectHandle dict = key_source(h);
                         if (!dict.isDictionary()) return std::nullopt;
                         // Asked first: QPDF answers a missing key with a
                         // fresh null object, which costs far more than the
                         // lookup on pages looking up many absent keys.
                         const std::string name = "/" + std::string(key);
                         if (!dict.hasKey(name)) return std::nullopt;
                         return dict.getKey(name);
                       });
  if (!found) return {};
  return PdfObject(std::make_shared<const Impl>(Impl{impl_->qpdf, std::move(*found)}));
}

bool PdfObject::has_key(std::string_view key) const {
  return guarded(impl_, false, [key](QPDFObjectHandle h) {
    QPDFObjectHandle dict = key_source(h);
    return dict.isDictionary() && dict.hasKey("/" + std::string(key));
  });
}

std::vector<std::pair<std::string, PdfObject>> PdfObject::entries() const {
  using Entries = std::vector<std::pair<std::string, PdfObject>>;
  QPDF* qpdf = impl_ ? impl_->qpdf : nullptr;
  return guarded(impl_, Entries(), [qpdf](QPDFObjectHandle h) {
    Entries out;
    QPDFObjectHandle dict = key_source(h);
    if (!dict.isDictionary()) return out;
    for (const std::string& key : dict.getKeys()) {
      QPDFObjectHandle value = dict.getKey(key);
      if (value.isNull()) continue;
      out.emplace_back(key.size() > 1 ? key.substr(1) : std::string(),
                       PdfObject(std::make_shared<const Impl>(Impl{qpdf, std::move(value)})));
    }
    return out;
  });
}

std::vector<PdfObject> PdfObject::items() const {
  QPDF* qpdf = impl_ ? impl_->qpdf : nullptr;
  return guarded(impl_, std::vector<PdfObject>(), [qpdf](QPDFObjectHandle h) {
    std::vector<PdfObject> out;
    if (!h.isArray()) return out;
    const int n = h.getArrayNItems();
    out.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
      out.push_back(PdfObject(std::make_shared<const Impl>(Impl{qpdf, h.getArrayItem(i)})));
    }
    return out;
  });
}

std::size_t PdfObject::item_count() const {
  return guarded(impl_, std::size_t{0}, [](QPDFObjectHandle h) -> std::size_t {
    if (!h.isArray()) return 0;
    const int n = h.getArrayNItems();
    return static_cast<std::size_t>(n > 0 ? n : 0);
  });
}

PdfObject PdfObject::item(std::size_t index) const {
  auto found = guarded(impl_, std::optional<QPDFObjectHandle>(),
                       [index](QPDFObjectHandle h) -> std::optional<QPDFObjectHandle> {
                         if (!h.isArray() || index >= static_cast<std::size_t>(h.getArrayNItems())) return std::nullopt;
                         return h.getArrayItem(static_cast<int>(index));
                       });
  if (!found) return {};
  return PdfObject(std::make_shared<const Impl>(Impl{impl_->qpdf, std::move(*found)}));
}

}  // namespace morvath::reader
