#include "http_message.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <charconv>

namespace orlumi::bridge {

static constexpr std::size_t kMaxHead = 64 * 1024;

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

std::optional<HttpRequest> read_request(int socket, std::size_t max_body) {
  std::string data;
  std::size_t head_end = std::string::npos;
  char buffer[16384];
  while (head_end == std::string::npos) {
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return std::nullopt;
    }
    data.append(buffer, static_cast<std::size_t>(got));
    head_end = data.find("\r\n\r\n");
    if (head_end == std::string::npos && data.size() > kMaxHead) {
      return std::nullopt;
    }
  }
  HttpRequest request;
  std::string_view head = std::string_view(data).substr(0, head_end);
  const auto line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  const auto first_space = request_line.find(' ');
  const auto second_space = request_line.find(' ', first_space + 1);
  if (first_space == std::string_view::npos || second_space == std::string_view::npos) {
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
    request.headers[lower(trim(line.substr(0, colon)))] = std::string(trim(line.substr(colon + 1)));
  }
  std::size_t length = 0;
  if (const std::string_view declared = request.header("content-length"); !declared.empty()) {
    const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    if (error != std::errc() || end != declared.data() + declared.size() || length > max_body) {
      return std::nullopt;
    }
  }
  request.body = data.substr(head_end + 4);
  while (request.body.size() < length) {
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return std::nullopt;
    }
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  request.body.resize(length);
  return request;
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
    default:
      return "Internal Server Error";
  }
}

bool write_response(int socket, int status, const std::vector<std::pair<std::string, std::string>>& headers,
                    std::string_view body) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason(status)) + "\r\n";
  for (const auto& [name, value] : headers) {
    head += name + ": " + value + "\r\n";
  }
  head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return write_all(socket, head) && write_all(socket, body);
}

}  // namespace orlumi::bridge
