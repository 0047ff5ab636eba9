#pragma once
// A value or an error. The libraries return this instead of throwing; callers
// check `has_value()` (or the bool conversion) and return early with the error,
// most often through `ORLUMI_TRY`.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orlumi {

/// Wraps an error value so that it can be told apart from a success value of the same type.
template <typename E>
struct Unexpected {
  E error;
};

/// Builds an `Unexpected` from any error value: `return unexpected("wrong password");`.
template <typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
  return {std::forward<E>(error)};
}
inline Unexpected<std::string> unexpected(const char* error) { return {std::string(error)}; }

/// Either a `T` or an `E`; `Expected<void, E>` holds only the error or nothing.
template <typename T, typename E = std::string>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : m_storage(std::in_place_index<0>, std::move(value)) {}
  template <typename G>
  Expected(Unexpected<G> error) : m_storage(std::in_place_index<1>, E(std::move(error.error))) {}

  bool has_value() const { return m_storage.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & {
    assert(has_value() && "value() of an Expected holding an error");
    return std::get<0>(m_storage);
  }
  const T& value() const& {
    assert(has_value() && "value() of an Expected holding an error");
    return std::get<0>(m_storage);
  }
  T&& value() && {
    assert(has_value() && "value() of an Expected holding an error");
    return std::get<0>(std::move(m_storage));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & {
    assert(!has_value() && "error() of an Expected holding a value");
    return std::get<1>(m_storage);
  }
  const E& error() const& {
    assert(!has_value() && "error() of an Expected holding a value");
    return std::get<1>(m_storage);
  }
  E&& error() && {
    assert(!has_value() && "error() of an Expected holding a value");
    return std::get<1>(std::move(m_storage));
  }

 private:
  std::variant<T, E> m_storage;
};

template <typename E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  template <typename G>
  Expected(Unexpected<G> error) : m_error(E(std::move(error.error))), m_failed(true) {}

  bool has_value() const { return !m_failed; }
  explicit operator bool() const { return has_value(); }

  const E& error() const& {
    assert(m_failed && "error() of an Expected holding no error");
    return m_error;
  }
  E&& error() && {
    assert(m_failed && "error() of an Expected holding no error");
    return std::move(m_error);
  }

 private:
  E m_error{};
  bool m_failed = false;
};

}  // namespace orlumi

/// Passes a failure up: `ORLUMI_TRY(text, read_text_file(path));` declares
/// `text` as the value of the expression, or returns its error from the
/// enclosing function (whose error type must be constructible from it).
#define ORLUMI_TRY(name, expression)                               \
  auto name##_result = (expression);                               \
  if (!name##_result) {                                            \
    return ::orlumi::unexpected(std::move(name##_result).error()); \
  }                                                                \
  auto name = std::move(*name##_result)

/// `ORLUMI_TRY` for an expression without a value (`Expected<void, E>`):
/// returns its error, or goes on.
#define ORLUMI_TRY_VOID(expression)                                      \
  do {                                                                   \
    auto orlumi_try_result = (expression);                               \
    if (!orlumi_try_result) {                                            \
      return ::orlumi::unexpected(std::move(orlumi_try_result).error()); \
    }                                                                    \
  } while (false)
