#pragma once
// A mutex around a value that remembers a holder that failed while holding it.
// Once an exception has left a critical section the lock stays poisoned for the
// rest of the process; each user decides what that means for it.

#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace orlumi {

template <typename T>
class Poisonable {
 public:
  Poisonable() = default;
  explicit Poisonable(T value) : m_value(std::move(value)) {}
  Poisonable(const Poisonable&) = delete;
  Poisonable& operator=(const Poisonable&) = delete;

  /// A held lock. While it lives the value may be used; if it is destroyed by
  /// an exception unwinding through the critical section, the lock is poisoned.
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : m_owner(std::exchange(other.m_owner, nullptr)),
          m_lock(std::move(other.m_lock)),
          m_exceptions(other.m_exceptions) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (m_owner != nullptr && std::uncaught_exceptions() > m_exceptions) {
        m_owner->m_poisoned = true;
      }
    }
    T& operator*() { return m_owner->m_value; }
    T* operator->() { return &m_owner->m_value; }

   private:
    friend class Poisonable;
    explicit Guard(Poisonable& owner)
        : m_owner(&owner), m_lock(owner.m_mutex), m_exceptions(std::uncaught_exceptions()) {}
    Poisonable* m_owner;
    std::unique_lock<std::mutex> m_lock;
    int m_exceptions;
  };

  /// Takes the lock; nothing when it is poisoned (the lock is released again at once).
  std::optional<Guard> lock() {
    Guard guard(*this);
    if (m_poisoned) {
      return std::nullopt;
    }
    return std::optional<Guard>(std::move(guard));
  }

  /// Marks the lock poisoned, as a holder failing inside it would.
  void poison() {
    std::lock_guard<std::mutex> held(m_mutex);
    m_poisoned = true;
  }

  bool is_poisoned() {
    std::lock_guard<std::mutex> held(m_mutex);
    return m_poisoned;
  }

 private:
  std::mutex m_mutex;
  T m_value{};
  bool m_poisoned = false;  // guarded by m_mutex
};

}  // namespace orlumi
