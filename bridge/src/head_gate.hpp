#pragma once
// The web mode's front door. One thread accepts every connection and gathers
// the heads of all of them at once, so that a connection that sends nothing
// holds no thread: only a whole head is handed on to be served. A head that is
// late, too large or malformed, and a request refused by its head, are
// answered here without a thread of their own.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "http_message.hpp"

namespace orlumi::bridge {

struct HeadGateLimits {
  /// How long a connection has to send its whole head (then 408).
  std::chrono::milliseconds head_deadline{10'000};
  /// Connections the gate holds at once, still sending their head or being
  /// drained after a refusal. A new connection beyond it pushes out the one
  /// that has waited longest (answered 503), so connections that go quiet
  /// cannot keep others out; so does running out of descriptors.
  std::size_t max_held = 1024;
  /// What is taken and dropped of a refused request's unread body, at most
  /// for this long, before the connection is closed: the refusal then reaches
  /// the peer instead of being lost to a reset.
  std::size_t max_drained = 1024 * 1024;
  std::chrono::milliseconds drain_time{1'000};
};

/// Takes a whole head. The connection's socket (in blocking mode) belongs to
/// the taker from then on, unless it answers a refusal, which the gate sends
/// and follows with the drain.
using HeadTaker = std::function<std::optional<Refusal>(int socket, HttpRequest request)>;

/// Runs the gate on `listener` (a listening socket, made non-blocking here)
/// on this thread; returns only when it cannot watch sockets at all.
void run_head_gate(int listener, const HeadGateLimits& limits, const HeadTaker& take);

}  // namespace orlumi::bridge
