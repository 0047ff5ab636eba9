#pragma once
// The little of HTTP/1.1 the web mode needs: read one request from a socket,
// write one response. Every connection carries one request and is closed.
//
// A request is read in two steps, so that the server can judge it by its head
// (host, token, origin, route) before it takes a single byte of the body.
// Neither step waits without end: the head has a deadline, the body an idle
// limit for each piece.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::bridge {

/// The most a request line and its headers may take, with the blank line
/// that ends them.
inline constexpr std::size_t kMaxHead = 64 * 1024;

/// One request; header names lower-cased.
struct HttpRequest {
  std::string method;
  /// The request target as sent: path and query ("/index.html?token=...").
  std::string target;
  std::map<std::string, std::string> headers;
  /// The declared Content-Length; 0 when there is none.
  std::size_t content_length = 0;
  /// The body, or what of it has been read so far.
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

/// Why a request could not be read.
enum class ReadFailure {
  closed,     ///< the peer went away (or the socket failed)
  malformed,  ///< not a request this server understands, or ambiguous
  too_large,  ///< the head beyond `kMaxHead`, or the body beyond the route's limit
  timed_out,  ///< the head did not arrive in time, or the body stalled
};

/// Parses a head: the request line and the header lines, without the blank
/// line that ends them. Nothing when it is malformed, when Content-Length is
/// not a plain decimal number, or when a header the server decides on (Host,
/// Content-Length, Origin, the token) is given twice.
std::optional<HttpRequest> parse_head(std::string_view head);

/// Reads and parses a request's head, giving up at `deadline`. Bytes that
/// arrived after the head (the start of the body) are kept in `body`.
Expected<HttpRequest, ReadFailure> read_head(int socket, std::chrono::steady_clock::time_point deadline);

/// Reads the rest of the body, `content_length` bytes in all. Refuses a
/// declared length above `max_body` before reading anything, and gives up
/// when no byte arrives for `idle`.
Expected<void, ReadFailure> read_body(int socket, HttpRequest& request, std::size_t max_body,
                                      std::chrono::milliseconds idle);

/// Waits until `socket` has bytes (or its end) to read; false when `wait`
/// passed first.
bool readable_within(int socket, std::chrono::milliseconds wait);

/// The time left until `deadline`, in whole milliseconds rounded up; zero
/// or less once it has passed.
std::chrono::milliseconds until(std::chrono::steady_clock::time_point deadline);

/// Writes a whole response; false when the peer went away.
bool write_response(int socket, int status, const std::vector<std::pair<std::string, std::string>>& headers,
                    std::string_view body);

/// Writes all of `bytes`; false when the peer went away.
bool write_all(int socket, std::string_view bytes);

}  // namespace orlumi::bridge
