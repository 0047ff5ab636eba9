#pragma once
// Channels: the interface creates one for a call and passes its reference as
// "__CHANNEL__:<id>"; the command sends messages through it, in order, all of
// them before the call's own answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "orlumi/core/json.hpp"

namespace orlumi::commands {

/// The prefix of a channel reference.
inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

/// How the hosting shell delivers one channel message to the page. Called from
/// any thread; the shell keeps the order of calls.
using ChannelSink = std::function<void(std::uint32_t channel, const json::Json& message)>;

/// The sending end of one channel, bound to the shell that created it.
class ChannelSender {
 public:
  ChannelSender(std::uint32_t id, std::shared_ptr<const ChannelSink> sink) : m_id(id), m_sink(std::move(sink)) {}

  std::uint32_t id() const { return m_id; }
  void send(const json::Json& message) const {
    if (m_sink && *m_sink) {
      (*m_sink)(m_id, message);
    }
  }

 private:
  std::uint32_t m_id;
  std::shared_ptr<const ChannelSink> m_sink;
};

}  // namespace orlumi::commands
