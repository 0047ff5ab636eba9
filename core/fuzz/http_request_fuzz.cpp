// libFuzzer entry: any bytes as what a local process sends to the web mode,
// through the real request reader over a socket pair (head with its deadline,
// then the body under a limit). Crashes, leaks, undefined behaviour, a wait
// that does not end and broken invariants are findings.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orlumi::bridge;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The head on its own, as the reader parses it.
  if (const auto head = parse_head(bytes)) {
    check_request(*head);
  }

  int ends[2];
  check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
  // Inputs are far smaller than the pair's buffer: one write takes them whole.
  check(::send(ends[0], bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()));
  ::shutdown(ends[0], SHUT_WR);
  auto request = read_head(ends[1], std::chrono::steady_clock::now() + std::chrono::seconds(5));
  if (request) {
    check_request(*request);
    constexpr std::size_t kLimit = 4096;
    const auto body = read_body(ends[1], *request, kLimit, std::chrono::seconds(5));
    if (body) {
      check(request->body.size() == request->content_length);
    } else {
      // Every byte was sent and the stream ended: no wait can run out.
      check(body.error() != ReadFailure::timed_out);
      check(body.error() != ReadFailure::too_large || request->content_length > kLimit);
    }
  } else {
    check(request.error() != ReadFailure::timed_out);
  }
  ::close(ends[0]);
  ::close(ends[1]);
  return 0;
}
