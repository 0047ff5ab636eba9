#pragma once
// The little of HTTP/1.1 the web mode needs: read one request from a socket,
// write one response. Every connection carries one request and is closed.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orlumi::bridge {

/// One request; header names lower-cased.
struct HttpRequest {
  std::string method;
  /// The request target as sent: path and query ("/index.html?token=...").
  std::string target;
  std::map<std::string, std::string> headers;
  std::string body;

  /// The value of a header, or empty.
  std::string_view header(const std::string& name) const;
  /// The target without its query.
  std::string_view path() const;
  /// A parameter of the query string (not decoded), or nothing.
  std::optional<std::string_view> query(std::string_view name) const;
  /// A cookie sent with the request, or nothing.
  std::optional<std::string_view> cookie(std::string_view name) const;
};

/// Reads one request from `socket`; nothing when it is malformed, too large
/// or the peer went away.
std::optional<HttpRequest> read_request(int socket, std::size_t max_body);

/// Writes a whole response; false when the peer went away.
bool write_response(int socket, int status, const std::vector<std::pair<std::string, std::string>>& headers,
                    std::string_view body);

/// Writes all of `bytes`; false when the peer went away.
bool write_all(int socket, std::string_view bytes);

}  // namespace orlumi::bridge
