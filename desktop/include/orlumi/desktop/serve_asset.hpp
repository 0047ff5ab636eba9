#pragma once
// Answers the web view's requests for the interface from the asset table.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orlumi/desktop/app_context.hpp"

namespace orlumi::desktop {

/// One answer to a request: status, headers (Content-Type first) and body.
struct AssetResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// The key the request asked for, and the one served (they differ after a
  /// fallback; `served` is empty when nothing could be served).
  std::string requested;
  std::string served;

  /// The value of a header, or empty.
  std::string_view header(std::string_view name) const;
};

/// Serves `url`, a full URL under `origin` (scheme and host, no trailing
/// "/"). Query and fragment are ignored; a path that is not in the table is
/// tried with ".html", then "/index.html", and falls back to the start page.
/// HTML pages carry the composed security policy.
AssetResponse serve_asset(const AppContext& context, std::string_view origin, std::string_view url);

/// The lookup key of a request: the path after `origin`, cut at "?" or "#",
/// without one trailing "/", percent-decoded (invalid UTF-8 replaced); "/index.html"
/// for an empty path.
std::string asset_key(std::string_view origin, std::string_view url);

/// A page's policy and its text with the nonce placeholders filled in.
struct ComposedPage {
  std::string policy;
  std::string text;
};

/// The nonce placeholders a page may carry in its inline script and style elements.
inline constexpr std::string_view kScriptNoncePlaceholder = "__ORLUMI_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__ORLUMI_STYLE_NONCE__";

/// Completes `policy` for the page `page_key`: every script hash of the table
/// and the page's own hashes go to script-src, a fresh nonce replaces each
/// placeholder in `text` and joins its directive (which gains 'self').
ComposedPage compose_page_csp(std::string_view policy, const AssetTable& table, std::string_view page_key,
                              std::string text);

/// The content type of a served file: sniffed from its first bytes, else by
/// its extension (".svg" always by extension).
std::string content_type_for(std::string_view path, std::string_view data);

}  // namespace orlumi::desktop
