#include "event_streams.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "http_message.hpp"

namespace orlumi::bridge {

// Sends `bytes` to each of `sockets` without blocking on any of them: what a
// socket cannot take at once follows as it drains, until `deadline`. Answers,
// for each socket, whether it failed or missed the deadline.
static std::vector<bool> send_to_each(const std::vector<int>& sockets, std::string_view bytes,
                                      std::chrono::steady_clock::time_point deadline) {
  std::vector<std::size_t> sent(sockets.size(), 0);
  std::vector<bool> failed(sockets.size(), false);
  std::vector<pollfd> waiting;
  std::vector<std::size_t> waiting_index;
  for (;;) {
    waiting.clear();
    waiting_index.clear();
    for (std::size_t i = 0; i < sockets.size(); ++i) {
      while (!failed[i] && sent[i] < bytes.size()) {
        const ssize_t n =
            ::send(sockets[i], bytes.data() + sent[i], bytes.size() - sent[i], MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
          sent[i] += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          waiting.push_back({sockets[i], POLLOUT, 0});
          waiting_index.push_back(i);
          break;
        } else {
          failed[i] = true;
        }
      }
    }
    if (waiting.empty()) {
      return failed;
    }
    // The deadline is a second or so away: its milliseconds fit an int.
    const auto left = until(deadline);
    const int ready = left.count() <= 0 ? 0 : ::poll(waiting.data(), waiting.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      for (const std::size_t i : waiting_index) {
        failed[i] = true;
      }
      return failed;
    }
  }
}

bool EventStreams::add(int socket, std::string_view head) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (send_to_each({socket}, head, std::chrono::steady_clock::now() + m_send_deadline)[0]) {
    return false;
  }
  m_sockets.push_back(socket);
  return true;
}

void EventStreams::remove(int socket) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase(m_sockets, socket);
}

void EventStreams::broadcast(std::string_view event) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::vector<bool> failed = send_to_each(m_sockets, event, std::chrono::steady_clock::now() + m_send_deadline);
  std::vector<int> kept;
  for (std::size_t i = 0; i < m_sockets.size(); ++i) {
    if (failed[i]) {
      // The socket stays open until its own connection closes it: only that
      // thread knows when nothing uses the descriptor any more.
      ::shutdown(m_sockets[i], SHUT_RDWR);
    } else {
      kept.push_back(m_sockets[i]);
    }
  }
  m_sockets = std::move(kept);
}

}  // namespace orlumi::bridge
