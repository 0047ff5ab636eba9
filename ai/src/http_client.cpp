#include "http_client.hpp"

#include <curl/curl.h>

#include <memory>

namespace orlumi::ai {

namespace {

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the write callback needs: the handle (for the status) and the sink.
struct Transfer {
  CURL* handle;
  const BodySink* sink;
};

}  // namespace

// libcurl's process-wide set-up, done once before the first handle; function
// statics are initialised exactly once even when calls race.
static bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

static std::size_t on_body_piece(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  long status = 0;
  curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
  try {
    (*transfer->sink)(status, std::string_view(data, length));
  } catch (...) {
    // Nothing may unwind through libcurl; ending the transfer reports it.
    return CURL_WRITEFUNC_ERROR;
  }
  return length;
}

// A header that carries a line break or a NUL would smuggle more headers in.
static bool is_safe_header_text(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

static HttpError not_sent(std::string description) { return {HttpFailure::not_sent, 0, std::move(description)}; }

Expected<long, HttpError> http_perform(const HttpRequest& request, const BodySink& on_body) {
  if (!curl_ready()) {
    return unexpected(not_sent("the HTTP client could not be initialised"));
  }
  std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
  if (!handle) {
    return unexpected(not_sent("the HTTP client could not be initialised"));
  }
  std::unique_ptr<curl_slist, ListCleanup> headers;
  const auto add_header = [&headers](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) {
      return false;
    }
    (void)headers.release();
    headers.reset(grown);
    return true;
  };
  for (const auto& [name, value] : request.headers) {
    if (!is_safe_header_text(name) || !is_safe_header_text(value)) {
      return unexpected(not_sent("invalid header value"));
    }
    // libcurl drops a "name:" header with nothing but blanks after it;
    // "name;" sends it with an empty value, which is what a server reads
    // from a blank one too (blanks around a value are not part of it).
    const bool blank = value.find_first_not_of(" \t\v\f") == std::string::npos;
    if (!add_header(blank ? name + ";" : name + ": " + value)) {
      return unexpected(not_sent("out of memory"));
    }
  }
  // libcurl would otherwise hold back a larger body waiting for "100 Continue".
  if (!add_header("Expect:")) {
    return unexpected(not_sent("out of memory"));
  }

  Transfer transfer{handle.get(), &on_body};
  CURL* curl = handle.get();
  CURLcode set = CURLE_OK;
  const auto option = [&set](CURLcode code) {
    if (set == CURLE_OK) {
      set = code;
    }
  };
  option(curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str()));
  option(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
  option(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L));
  option(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
  option(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
  option(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
  option(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get()));
  option(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body_piece));
  option(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));
  switch (request.method) {
    case Method::get:
      option(curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L));
      break;
    case Method::post:
      option(curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
      option(curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data()));
      break;
  }
  if (set != CURLE_OK) {
    return unexpected(not_sent(curl_easy_strerror(set)));
  }

  const CURLcode performed = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (performed != CURLE_OK) {
    const HttpFailure failure = status == 0 ? HttpFailure::not_sent : HttpFailure::broke_off;
    return unexpected(HttpError{failure, status, curl_easy_strerror(performed)});
  }
  return status;
}

Expected<HttpResponse, HttpError> http_fetch(const HttpRequest& request) {
  HttpResponse response;
  auto performed = http_perform(request, [&response](long, std::string_view chunk) { response.body.append(chunk); });
  if (!performed) {
    return unexpected(std::move(performed).error());
  }
  response.status = *performed;
  return response;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

}  // namespace orlumi::ai
