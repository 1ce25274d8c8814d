#pragma once
// The subset of std::expected the project needs; clang 14 here cannot
// compile <expected>, and every library builds with g++ 12 and clang 14.

#include <cassert>
#include <type_traits>
#include <utility>
#include <optional>
#include <variant>

namespace kolvex {

template <class E>
class Unexpected {
 public:
  explicit Unexpected(E e) : error_(std::move(e)) {}
  E& error() & { return error_; }
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }

 private:
  E error_;
};

template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& e) {
  return Unexpected<std::decay_t<E>>(std::forward<E>(e));
}

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  using value_type = T;
  using error_type = E;

  Expected() requires std::is_default_constructible_v<T> : data_(std::in_place_index<0>) {}
  template <class U = T>
    requires std::is_constructible_v<T, U&&> &&
             (!std::is_same_v<std::remove_cvref_t<U>, Expected>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>>)
  Expected(U&& v) : data_(std::in_place_index<0>, std::forward<U>(v)) {}
  template <class G>
  Expected(Unexpected<G> u) : data_(std::in_place_index<1>, std::move(u.error())) {}

  bool has_value() const { return data_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { assert(has_value()); return std::get<0>(data_); }
  const T& value() const& { assert(has_value()); return std::get<0>(data_); }
  T&& value() && { assert(has_value()); return std::get<0>(std::move(data_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { assert(!has_value()); return std::get<1>(data_); }
  const E& error() const& { assert(!has_value()); return std::get<1>(data_); }
  E&& error() && { assert(!has_value()); return std::get<1>(std::move(data_)); }

  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, E> data_;
};

template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Expected() = default;
  template <class G>
  Expected(Unexpected<G> u) : error_(std::in_place, std::move(u.error())), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  void value() const { assert(has_value()); }

  E& error() & { assert(failed_); return *error_; }
  const E& error() const& { assert(failed_); return *error_; }
  E&& error() && { assert(failed_); return std::move(*error_); }

 private:
  std::optional<E> error_;
  bool failed_ = false;
};

}  // namespace kolvex

// Propagates an error out of the enclosing function: TRY_ASSIGN(v, expr) or
// TRY(expr) for Expected<void, E>.
#define KOLVEX_CONCAT_INNER(a, b) a##b
#define KOLVEX_CONCAT(a, b) KOLVEX_CONCAT_INNER(a, b)
#define TRY_ASSIGN_IMPL(tmp, lhs, expr)                     \
  auto tmp = (expr);                                        \
  if (!tmp) return ::kolvex::unexpected(std::move(tmp).error()); \
  lhs = std::move(tmp).value()
#define TRY_ASSIGN(lhs, expr) TRY_ASSIGN_IMPL(KOLVEX_CONCAT(try_tmp_, __LINE__), lhs, expr)
#define TRY(expr)                                                     \
  do {                                                                \
    auto try_result_ = (expr);                                        \
    if (!try_result_) return ::kolvex::unexpected(std::move(try_result_).error()); \
  } while (0)
