#pragma once
// The one place that speaks HTTP, on libcurl. Every transfer gets a handle of
// its own (no connection outlives its call), sets no time limit of its own (a
// connection attempt ends only when the system gives up), is never retried,
// always verifies server certificates, speaks only http and https and follows
// no redirect, so a key is never sent to a host the caller did not name.
// Failure descriptions are libcurl's fixed texts for its error codes: its
// detailed messages can carry the request URL, and a key with it.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::ai {

enum class Method { get, post };

struct HttpRequest {
  Method method = Method::get;
  std::string url;
  /// Sent in this order, after the ones libcurl adds itself (Host, Accept).
  std::vector<std::pair<std::string, std::string>> headers;
  /// The body of a POST.
  std::string body;
};

enum class HttpFailure {
  /// The request could not be sent, or no response arrived.
  not_sent,
  /// A response arrived, with `status`, but its body broke off.
  broke_off,
};

struct HttpError {
  HttpFailure failure = HttpFailure::not_sent;
  long status = 0;
  /// A fixed text without the URL ("Couldn't connect to server").
  std::string description;
};

/// Receives each piece of the response body as it arrives, with the status.
using BodySink = std::function<void(long status, std::string_view chunk)>;

/// Performs the request, handing the body to `on_body` piece by piece; answers
/// the status once the body has ended. An exception thrown by `on_body` ends
/// the transfer as a broken-off body.
Expected<long, HttpError> http_perform(const HttpRequest& request, const BodySink& on_body);

struct HttpResponse {
  long status = 0;
  std::string body;
};

/// Performs the request and reads the whole body.
Expected<HttpResponse, HttpError> http_fetch(const HttpRequest& request);

/// True for a status from 200 to 299.
bool is_success(long status);

/// The status as its number and standard reason phrase ("404 Not Found"); a
/// code without one reads "<unknown status code>" after the number.
std::string status_text(long status);

}  // namespace orlumi::ai
