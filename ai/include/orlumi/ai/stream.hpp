#pragma once
// Streamed chat: the service sends its reply in pieces, which are handed on
// one by one as soon as the line carrying each has arrived.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "orlumi/ai/chat.hpp"
#include "orlumi/ai/service_addresses.hpp"
#include "orlumi/core/expected.hpp"

namespace orlumi::ai {

/// Receives one non-empty piece of reply text. Called on the streaming thread,
/// in the order of the reply; whatever it throws is ignored.
using PieceSink = std::function<void(std::string_view piece)>;

/// Sends the conversation with streaming switched on and passes every piece of
/// the reply to `send_piece`, all of them before returning. Fails with the
/// error text to show; pieces already passed on stay passed on.
Expected<void> ai_chat_stream(const ChatRequest& request, const PieceSink& send_piece,
                              const ServiceAddresses& services);

/// The piece of text one trimmed line of a provider's stream carries, or no
/// value for a line that carries none (or an unknown provider). The piece may
/// be empty.
std::optional<std::string> ai_stream_delta(std::string_view provider, std::string_view line);

}  // namespace orlumi::ai
