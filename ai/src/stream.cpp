#include "orlumi/ai/stream.hpp"

#include "chat_request.hpp"
#include "http_client.hpp"
#include "json_paths.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::ai {

namespace {

// What has arrived of the body and not yet been cut into lines. Lines are cut
// on raw bytes, so a character split between two chunks is decoded only once
// its line is whole.
class LineBuffer {
 public:
  /// Appends a chunk and hands over every line it completes, line feed included.
  template <typename OnLine>
  void feed(std::string_view chunk, const OnLine& on_line) {
    m_pending.append(chunk);
    std::size_t start = 0;
    // Bytes before m_scanned were searched already: no line feed among them.
    std::size_t feed_at = m_pending.find('\n', m_scanned);
    while (feed_at != std::string::npos) {
      on_line(std::string_view(m_pending).substr(start, feed_at + 1 - start));
      start = feed_at + 1;
      feed_at = m_pending.find('\n', start);
    }
    m_pending.erase(0, start);
    m_scanned = m_pending.size();
  }

  /// Hands over a last line that no line feed ended.
  template <typename OnLine>
  void finish(const OnLine& on_line) {
    if (!m_pending.empty()) {
      on_line(std::string_view(m_pending));
      m_pending.clear();
    }
    m_scanned = 0;
  }

 private:
  std::string m_pending;
  std::size_t m_scanned = 0;
};

}  // namespace

static std::optional<std::string> string_value(const std::string* text) {
  return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> ai_stream_delta(std::string_view provider, std::string_view line) {
  const auto kind = provider_from_id(provider);
  if (!kind) {
    return std::nullopt;
  }
  if (*kind == Provider::ollama) {
    auto event = parse_answer(line);
    return event ? string_value(string_at(member(&*event, "message"), "content")) : std::nullopt;
  }
  // Server-sent events: only "data:" lines carry JSON.
  constexpr std::string_view kData = "data:";
  if (!line.starts_with(kData)) {
    return std::nullopt;
  }
  const std::string_view payload = unicode::trim(line.substr(kData.size()));
  if (payload == "[DONE]") {
    return std::nullopt;
  }
  auto event = parse_answer(payload);
  if (!event) {
    return std::nullopt;
  }
  switch (*kind) {
    case Provider::claude: {
      const std::string* type = string_at(&*event, "type");
      if (type == nullptr || *type != "content_block_delta") {
        return std::nullopt;
      }
      return string_value(string_at(member(&*event, "delta"), "text"));
    }
    case Provider::openai:
    case Provider::openai_compat:
      return string_value(string_at(member(first(member(&*event, "choices")), "delta"), "content"));
    case Provider::gemini:
      return string_value(
          string_at(first(member(member(first(member(&*event, "candidates")), "content"), "parts")), "text"));
    case Provider::ollama:
      break;
  }
  return std::nullopt;
}

Expected<void> ai_chat_stream(const ChatRequest& request, const PieceSink& send_piece,
                              const ServiceAddresses& services) {
  auto prepared = prepare_chat(request, Delivery::streamed, services);
  if (!prepared) {
    return unexpected(std::move(prepared).error());
  }
  // The streamed command names the provider by the id the caller gave.
  const std::string& id = request.provider;

  const auto handle_line = [&](std::string_view bytes) {
    const std::string text = unicode::to_valid_utf8(bytes);
    const std::string_view line = unicode::trim(text);
    if (line.empty()) {
      return;
    }
    const auto piece = ai_stream_delta(id, line);
    if (!piece || piece->empty()) {
      return;
    }
    try {
      send_piece(*piece);
    } catch (...) {
      // A closed or failing channel loses the piece; the reading goes on.
    }
  };

  LineBuffer lines;
  std::string error_body;
  auto performed = http_perform(prepared->http, [&](long status, std::string_view chunk) {
    if (is_success(status)) {
      lines.feed(chunk, handle_line);
    } else {
      error_body.append(chunk);
    }
  });
  if (!performed) {
    const HttpError& error = performed.error();
    if (error.failure == HttpFailure::not_sent) {
      return unexpected(id + " request failed: " + error.description);
    }
    if (is_success(error.status)) {
      return unexpected("stream error: " + error.description);
    }
    // An error answer whose body could not be read counts as an empty body.
    return unexpected(id + " error " + status_text(error.status) + ": ");
  }
  if (!is_success(*performed)) {
    return unexpected(id + " error " + status_text(*performed) + ": " + unicode::to_valid_utf8(error_body));
  }
  lines.finish(handle_line);
  return {};
}

}  // namespace orlumi::ai
