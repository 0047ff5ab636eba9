#pragma once
// The little of HTTP/1.1 the web mode needs: read one request from a socket,
// write one response. Every connection carries one request and is closed.
//
// A request is read in two steps, so that the server can judge it by its head
// (host, token, origin, route) before it takes a single byte of the body. The
// head is gathered from pieces as they arrive (`HeadBuffer`), by a reader that
// waits on many connections at once; the body is read by the thread that
// serves the request, with an idle limit for each piece.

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

/// Which part of a request could not be read.
enum class RequestPart { head, body };

/// An answer that refuses a request: its status and its text.
struct Refusal {
  int status = 0;
  std::string_view text;
};

/// How a request that could not be read is answered; nothing for a peer that
/// went away.
std::optional<Refusal> refusal_for(ReadFailure failure, RequestPart part);

/// Parses a head: the request line and the header lines, without the blank
/// line that ends them. Nothing when it is malformed, when Content-Length is
/// not a plain decimal number, or when a header the server decides on (Host,
/// Content-Length, Origin, the token) is given twice.
std::optional<HttpRequest> parse_head(std::string_view head);

/// A request head gathered from the pieces in which it arrives.
class HeadBuffer {
 public:
  /// How many more bytes the head may take: what is received for it is
  /// never more, so the head stays within `kMaxHead` whatever arrives.
  std::size_t room() const { return kMaxHead - m_data.size(); }
  /// Whether no byte has arrived yet.
  bool empty() const { return m_data.empty(); }

  /// Takes bytes that arrived (at most `room()` of them). Answers the parsed
  /// request once the blank line that ends the head is there, the bytes after
  /// it kept in `body` as the start of the body; nothing while more is
  /// needed; `malformed` for a head `parse_head` refuses and `too_large` once
  /// the head has filled `kMaxHead` without ending.
  Expected<std::optional<HttpRequest>, ReadFailure> add(std::string_view bytes);

 private:
  std::string m_data;
};

/// Reads the rest of the body, `content_length` bytes in all. Refuses a
/// declared length above `max_body` before reading anything, and gives up
/// when no byte arrives for `idle`. Room for the body grows with what
/// arrives, so a length that is declared but never sent takes no memory.
Expected<void, ReadFailure> read_body(int socket, HttpRequest& request, std::size_t max_body,
                                      std::chrono::milliseconds idle);

/// Waits until `socket` has bytes (or its end) to read; false when `wait`
/// passed first.
bool readable_within(int socket, std::chrono::milliseconds wait);

/// The time left until `deadline`, in whole milliseconds rounded up; zero
/// or less once it has passed.
std::chrono::milliseconds until(std::chrono::steady_clock::time_point deadline);

/// The head of a response whose body is `body_length` bytes: status line,
/// `headers`, Content-Length and Connection: close (every connection carries
/// one request).
std::string response_head(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                          std::size_t body_length);

/// Writes a whole response; false when the peer went away.
bool write_response(int socket, int status, const std::vector<std::pair<std::string, std::string>>& headers,
                    std::string_view body);

/// Writes all of `bytes`; false when the peer went away.
bool write_all(int socket, std::string_view bytes);

/// Answers 503 "busy" without waiting on the peer and closes `socket`: for a
/// connection the server has no room for.
void turn_away(int socket);

}  // namespace orlumi::bridge
