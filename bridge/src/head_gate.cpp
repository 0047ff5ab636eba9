#include "head_gate.hpp"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <utility>

namespace orlumi::bridge {

namespace {

using Clock = std::chrono::steady_clock;

// How long accepting waits when descriptors or memory ran out and no held
// connection can be given up for them: retrying at once would only spin.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// Connections accepted in one go before the others get their turn.
constexpr int kAcceptBurst = 64;

enum class Stage { head, draining };

struct Held {
  Stage stage = Stage::head;
  std::uint64_t serial = 0;
  HeadBuffer head;
  std::size_t drained = 0;
};

// When a held connection's stage runs out. Deadlines of one kind come in the
// order the connections reached that stage, so each kind is a queue; an entry
// whose connection has moved on (or whose descriptor now holds another
// connection, told apart by the serial) is skipped.
struct Timer {
  Clock::time_point deadline;
  int socket = -1;
  std::uint64_t serial = 0;
};

class Gate {
 public:
  Gate(int listener, const HeadGateLimits& limits, const HeadTaker& take)
      : m_listener(listener), m_limits(limits), m_take(take) {}

  // Returns only when the sockets cannot be watched at all.
  void run() {
    m_poller = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_poller < 0 || !watch(m_listener)) {
      std::perror("orlumi-bridge: cannot watch connections");
      return;
    }
    std::array<epoll_event, 64> events{};
    for (;;) {
      const int ready = ::epoll_wait(m_poller, events.data(), static_cast<int>(events.size()), wait_ms());
      for (int i = 0; i < ready; ++i) {
        const int socket = events[static_cast<std::size_t>(i)].data.fd;
        if (socket == m_listener) {
          accept_some();
        } else {
          on_readable(socket);
        }
      }
      expire();
    }
  }

 private:
  bool watch(int socket) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = socket;
    return ::epoll_ctl(m_poller, EPOLL_CTL_ADD, socket, &event) == 0;
  }

  // Forgets a held connection; the descriptor stays open.
  void release(int socket) {
    ::epoll_ctl(m_poller, EPOLL_CTL_DEL, socket, nullptr);
    m_held.erase(socket);
  }

  void close_held(int socket) {
    release(socket);
    ::close(socket);
  }

  // Until the next deadline, in milliseconds for epoll_wait; -1 for none.
  int wait_ms() const {
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point when) { next = next ? std::min(*next, when) : when; };
    if (!m_head_timers.empty()) {
      consider(m_head_timers.front().deadline);
    }
    if (!m_drain_timers.empty()) {
      consider(m_drain_timers.front().deadline);
    }
    if (m_paused_until) {
      consider(*m_paused_until);
    }
    if (!next) {
      return -1;
    }
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(until(*next).count(), 0, 60'000));
  }

  // Whether a timer still stands for a held connection in that stage.
  bool still_held(const Timer& timer, Stage stage) const {
    const auto found = m_held.find(timer.socket);
    return found != m_held.end() && found->second.serial == timer.serial && found->second.stage == stage;
  }

  // Gives up the held connection that has waited longest to make room: one
  // being drained (its answer has been sent) before one still sending its
  // head (answered 503). False when the gate holds none.
  bool give_up_oldest() {
    while (!m_drain_timers.empty()) {
      const Timer timer = m_drain_timers.front();
      m_drain_timers.pop_front();
      if (still_held(timer, Stage::draining)) {
        close_held(timer.socket);
        return true;
      }
    }
    while (!m_head_timers.empty()) {
      const Timer timer = m_head_timers.front();
      m_head_timers.pop_front();
      if (still_held(timer, Stage::head)) {
        release(timer.socket);
        turn_away(timer.socket);
        return true;
      }
    }
    return false;
  }

  void accept_some() {
    for (int accepted = 0; accepted < kAcceptBurst; ++accepted) {
      const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (socket < 0) {
        if (errno == EINTR || errno == ECONNABORTED) {
          continue;
        }
        if ((errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) && give_up_oldest()) {
          continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
          pause_accepting();
        }
        return;
      }
      if (m_held.size() >= m_limits.max_held) {
        give_up_oldest();
      }
      if (!watch(socket)) {
        turn_away(socket);
        continue;
      }
      Held& held = m_held[socket];
      held.serial = ++m_serial;
      m_head_timers.push_back({Clock::now() + m_limits.head_deadline, socket, held.serial});
    }
  }

  // Out of descriptors or memory with nothing to give up: the waiting
  // connections stay queued in the listener until the pause ends.
  void pause_accepting() {
    ::epoll_ctl(m_poller, EPOLL_CTL_DEL, m_listener, nullptr);
    m_paused_until = Clock::now() + kAcceptPause;
  }

  void on_readable(int socket) {
    const auto found = m_held.find(socket);
    if (found == m_held.end()) {
      return;
    }
    Held& held = found->second;
    std::array<char, 16384> buffer;
    if (held.stage == Stage::draining) {
      drain(socket, held, buffer);
      return;
    }
    const ssize_t got = ::recv(socket, buffer.data(), std::min(buffer.size(), held.head.room()), MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    }
    if (got <= 0) {
      if (got == 0 && !held.head.empty()) {
        refuse(socket, *refusal_for(ReadFailure::malformed, RequestPart::head));
      } else {
        close_held(socket);
      }
      return;
    }
    auto outcome = held.head.add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    if (!outcome) {
      if (const auto refusal = refusal_for(outcome.error(), RequestPart::head)) {
        refuse(socket, *refusal);
      } else {
        close_held(socket);
      }
      return;
    }
    if (!*outcome) {
      return;
    }
    release(socket);
    if (const auto refusal = m_take(socket, std::move(**outcome))) {
      if (!watch(socket)) {
        ::close(socket);
        return;
      }
      m_held[socket].serial = ++m_serial;
      refuse(socket, *refusal);
    }
  }

  // Answers a held connection's refusal and keeps it to take what the peer
  // still sends for a while.
  void refuse(int socket, const Refusal& refusal) {
    const std::string answer = response_head(refusal.status, {{"Content-Type", "text/plain"}}, refusal.text.size()) +
                               std::string(refusal.text);
    // Nothing was sent on the connection before: a short answer fits whole.
    (void)::send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    Held& held = m_held[socket];
    held.stage = Stage::draining;
    m_drain_timers.push_back({Clock::now() + m_limits.drain_time, socket, held.serial});
  }

  void drain(int socket, Held& held, std::array<char, 16384>& buffer) {
    const ssize_t got = ::recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    }
    held.drained += got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got <= 0 || held.drained >= m_limits.max_drained) {
      close_held(socket);
    }
  }

  void expire() {
    const auto now = Clock::now();
    while (!m_head_timers.empty() && m_head_timers.front().deadline <= now) {
      const Timer timer = m_head_timers.front();
      m_head_timers.pop_front();
      if (still_held(timer, Stage::head)) {
        refuse(timer.socket, *refusal_for(ReadFailure::timed_out, RequestPart::head));
      }
    }
    while (!m_drain_timers.empty() && m_drain_timers.front().deadline <= now) {
      const Timer timer = m_drain_timers.front();
      m_drain_timers.pop_front();
      if (still_held(timer, Stage::draining)) {
        close_held(timer.socket);
      }
    }
    if (m_paused_until && *m_paused_until <= now) {
      m_paused_until = watch(m_listener) ? std::nullopt : std::optional(now + kAcceptPause);
    }
  }

  int m_listener;
  const HeadGateLimits& m_limits;
  const HeadTaker& m_take;
  int m_poller = -1;
  std::unordered_map<int, Held> m_held;
  std::deque<Timer> m_head_timers;
  std::deque<Timer> m_drain_timers;
  std::optional<Clock::time_point> m_paused_until;
  std::uint64_t m_serial = 0;
};

}  // namespace

void run_head_gate(int listener, const HeadGateLimits& limits, const HeadTaker& take) {
  ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
  Gate(listener, limits, take).run();
}

}  // namespace orlumi::bridge
