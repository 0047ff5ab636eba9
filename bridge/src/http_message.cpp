#include "http_message.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>

namespace orlumi::bridge {

std::string_view HttpRequest::header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string_view{} : std::string_view(found->second);
}

std::string_view HttpRequest::path() const {
  const std::string_view whole = target;
  return whole.substr(0, whole.find('?'));
}

// Finds `name` in a list of `name=value` items separated by `separator`.
static std::optional<std::string_view> item_value(std::string_view list, char separator, std::string_view name) {
  while (!list.empty()) {
    const auto end = list.find(separator);
    std::string_view item = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    while (item.starts_with(' ')) {
      item.remove_prefix(1);
    }
    const auto equals = item.find('=');
    if (equals != std::string_view::npos && item.substr(0, equals) == name) {
      return item.substr(equals + 1);
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> HttpRequest::query(std::string_view name) const {
  const auto mark = target.find('?');
  if (mark == std::string::npos) {
    return std::nullopt;
  }
  std::string_view query_text = std::string_view(target).substr(mark + 1);
  query_text = query_text.substr(0, query_text.find('#'));
  return item_value(query_text, '&', name);
}

std::optional<std::string_view> HttpRequest::cookie(std::string_view name) const {
  return item_value(header("cookie"), ';', name);
}

static std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

static std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Headers whose value decides whether and how a request is served: given
// twice, the reader and the checks could take different copies.
static bool must_be_single(std::string_view name) {
  return name == "host" || name == "content-length" || name == "origin" || name == "x-orlumi-token";
}

std::optional<HttpRequest> parse_head(std::string_view head) {
  HttpRequest request;
  const auto line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const auto first_space = request_line.find(' ');
  if (first_space == std::string_view::npos) {
    return std::nullopt;
  }
  const auto second_space = request_line.find(' ', first_space + 1);
  if (second_space == std::string_view::npos) {
    return std::nullopt;
  }
  request.method = request_line.substr(0, first_space);
  request.target = request_line.substr(first_space + 1, second_space - first_space - 1);
  head = line_end == std::string_view::npos ? std::string_view{} : head.substr(line_end + 2);
  while (!head.empty()) {
    const auto end = head.find("\r\n");
    const std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view{} : head.substr(end + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
      return std::nullopt;
    }
    std::string name = lower(trim(line.substr(0, colon)));
    const bool single = must_be_single(name);
    std::string value(trim(line.substr(colon + 1)));
    const bool added = request.headers.insert_or_assign(std::move(name), std::move(value)).second;
    if (!added && single) {
      return std::nullopt;
    }
  }
  if (const std::string_view declared = request.header("content-length"); !declared.empty()) {
    const auto [end, error] =
        std::from_chars(declared.data(), declared.data() + declared.size(), request.content_length);
    if (error != std::errc() || end != declared.data() + declared.size()) {
      return std::nullopt;
    }
  }
  return request;
}

std::chrono::milliseconds until(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

bool readable_within(int socket, std::chrono::milliseconds wait) {
  if (wait.count() <= 0) {
    return false;
  }
  pollfd watched{socket, POLLIN, 0};
  const int milliseconds = static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), INT_MAX));
  for (;;) {
    const int ready = ::poll(&watched, 1, milliseconds);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    return ready > 0;
  }
}

std::optional<Refusal> refusal_for(ReadFailure failure, RequestPart part) {
  switch (failure) {
    case ReadFailure::closed:
      return std::nullopt;
    case ReadFailure::malformed:
      return Refusal{400, "bad request"};
    case ReadFailure::too_large:
      return part == RequestPart::head ? Refusal{431, "request head too large"}
                                       : Refusal{413, "request body too large"};
    case ReadFailure::timed_out:
      return Refusal{408, "request timeout"};
  }
  return std::nullopt;
}

Expected<std::optional<HttpRequest>, ReadFailure> HeadBuffer::add(std::string_view bytes) {
  // The end may straddle the pieces: search from just before the new bytes.
  const std::size_t searched_from = m_data.size() < 3 ? 0 : m_data.size() - 3;
  m_data.append(bytes);
  const std::size_t head_end = m_data.find("\r\n\r\n", searched_from);
  if (head_end == std::string::npos || head_end + 4 > kMaxHead) {
    if (m_data.size() >= kMaxHead) {
      return unexpected(ReadFailure::too_large);
    }
    return std::optional<HttpRequest>();
  }
  auto request = parse_head(std::string_view(m_data).substr(0, head_end));
  if (!request) {
    return unexpected(ReadFailure::malformed);
  }
  request->body = m_data.substr(head_end + 4);
  m_data.clear();
  return request;
}

// A body's room doubles as its bytes arrive, by at least a step; the
// address space for the first 64 MiB is taken at once (untouched until
// written), so that a body within it is never copied.
constexpr std::size_t kBodyStep = 1 << 20;
constexpr std::size_t kBodyReserve = 64 * kBodyStep;

Expected<void, ReadFailure> read_body(int socket, HttpRequest& request, std::size_t max_body,
                                      std::chrono::milliseconds idle) {
  const std::size_t length = request.content_length;
  if (length > max_body) {
    return unexpected(ReadFailure::too_large);
  }
  std::string& body = request.body;
  std::size_t filled = std::min(body.size(), length);
  // Whatever came after the declared length belongs to no request.
  body.resize(filled);
  body.reserve(std::min(length, kBodyReserve));
  while (filled < length) {
    if (filled == body.size()) {
      // Received straight into the body's own room, in pieces as large as
      // the socket holds: no copy, and one call per piece.
      body.resize(std::min(length, std::max(2 * filled, filled + kBodyStep)));
    }
    const ssize_t got = ::recv(socket, body.data() + filled, body.size() - filled, MSG_DONTWAIT);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) {
      return unexpected(ReadFailure::closed);
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return unexpected(ReadFailure::closed);
    }
    if (!readable_within(socket, idle)) {
      return unexpected(ReadFailure::timed_out);
    }
  }
  body.resize(length);
  return {};
}

bool write_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

static std::string_view reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Internal Server Error";
  }
}

std::string response_head(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                          std::size_t body_length) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) + "\r\n";
  for (const auto& [name, value] : headers) {
    head += name + ": " + value + "\r\n";
  }
  head += "Content-Length: " + std::to_string(body_length) + "\r\nConnection: close\r\n\r\n";
  return head;
}

bool write_response(int socket, int status, const std::vector<std::pair<std::string, std::string>>& headers,
                    std::string_view body) {
  return write_all(socket, response_head(status, headers, body.size())) && write_all(socket, body);
}

void turn_away(int socket) {
  const std::string busy = response_head(503, {{"Content-Type", "text/plain"}, {"Retry-After", "1"}}, 4) + "busy";
  (void)::send(socket, busy.data(), busy.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::close(socket);
}

}  // namespace orlumi::bridge
