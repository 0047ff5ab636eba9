// libFuzzer entry: any bytes as what a local process sends to the web mode,
// through the real request reader: the head gathered from pieces as they
// arrive (whole, and split at a stride the input picks: both must agree),
// then the body read from a socket pair under a limit. Crashes, leaks,
// undefined behaviour, a wait that does not end and broken invariants are
// findings.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "http_message.hpp"

namespace {

using orlumi::fuzzing::check;

void check_request(const orlumi::bridge::HttpRequest& request) {
  for (const auto& [name, value] : request.headers) {
    for (const char c : name) {
      check(c < 'A' || c > 'Z');
    }
    check(value.find("\r\n") == std::string::npos);
  }
  (void)request.path();
  (void)request.query("token");
  (void)request.cookie("orlumi_token");
}

// Feeds `bytes` to a head buffer in pieces of `stride`, each no more than it
// has room for, until it answers. `used` is how many bytes it took.
orlumi::Expected<std::optional<orlumi::bridge::HttpRequest>, orlumi::bridge::ReadFailure> gather(
    std::string_view bytes, std::size_t stride, std::size_t& used) {
  orlumi::bridge::HeadBuffer head;
  used = 0;
  for (;;) {
    const std::size_t piece = std::min({stride, head.room(), bytes.size() - used});
    check(piece > 0 || bytes.size() == used);
    if (piece == 0) {
      return std::optional<orlumi::bridge::HttpRequest>();
    }
    auto outcome = head.add(bytes.substr(used, piece));
    used += piece;
    if (!outcome || *outcome) {
      return outcome;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orlumi::bridge;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The head on its own, as the reader parses it.
  if (const auto head = parse_head(bytes)) {
    check_request(*head);
  }

  std::size_t whole_used = 0;
  const auto whole = gather(bytes, kMaxHead, whole_used);
  std::size_t used = 0;
  const std::size_t stride = size == 0 ? 1 : 1 + data[0] % 16;
  auto request = gather(bytes, stride, used);
  // However the bytes were split, the head reads the same.
  check(whole.has_value() == request.has_value());
  if (!request) {
    check(request.error() == whole.error());
    check(request.error() == ReadFailure::malformed || request.error() == ReadFailure::too_large);
    return 0;
  }
  check(whole->has_value() == request->has_value());
  if (!*request) {
    check(size < kMaxHead);
    return 0;
  }
  HttpRequest& parsed = **request;
  check_request(parsed);
  check(parsed.target == (*whole)->target && parsed.headers == (*whole)->headers);
  // What the whole input left after the head is the body's start here plus
  // what was not fed.
  check((*whole)->body == parsed.body + std::string(bytes.substr(used, whole_used - used)));

  int ends[2];
  check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
  // Inputs are far smaller than the pair's buffer: one write takes the rest whole.
  const std::string_view rest = bytes.substr(used);
  check(::send(ends[0], rest.data(), rest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(rest.size()));
  ::shutdown(ends[0], SHUT_WR);
  constexpr std::size_t kLimit = 4096;
  const auto body = read_body(ends[1], parsed, kLimit, std::chrono::seconds(5));
  if (body) {
    check(parsed.body.size() == parsed.content_length);
  } else {
    // Every byte was sent and the stream ended: no wait can run out.
    check(body.error() != ReadFailure::timed_out);
    check(body.error() != ReadFailure::too_large || parsed.content_length > kLimit);
  }
  ::close(ends[0]);
  ::close(ends[1]);
  return 0;
}
