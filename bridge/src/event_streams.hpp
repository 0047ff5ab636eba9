#pragma once
// The open server-sent event streams of the web mode: every push goes to each
// of them. A push must never wait long on a page that stopped reading, since
// it is made while the command channel holds its answers back (so that
// pushes and answers leave in order): each push has a short send deadline,
// and a stream that misses it is dropped.

#include <chrono>
#include <mutex>
#include <string_view>
#include <vector>

namespace orlumi::bridge {

class EventStreams {
 public:
  /// How long one push (or a stream's head) may take to reach every stream.
  explicit EventStreams(std::chrono::milliseconds send_deadline) : m_send_deadline(send_deadline) {}

  /// Starts a stream on `socket` by sending `head`; false when it could not
  /// be sent in time. Sent under the lock, so that no push reaches the socket
  /// before the head or in the middle of it.
  bool add(int socket, std::string_view head);

  /// Forgets a stream; its connection calls this before closing the socket.
  void remove(int socket);

  /// Sends `event` to every stream. A stream that fails, or has not taken the
  /// whole event when the deadline passes, is dropped: shut down (its
  /// connection then sees its end and closes it) and sent nothing more.
  void broadcast(std::string_view event);

 private:
  std::chrono::milliseconds m_send_deadline;
  std::mutex m_mutex;
  std::vector<int> m_sockets;
};

}  // namespace orlumi::bridge
