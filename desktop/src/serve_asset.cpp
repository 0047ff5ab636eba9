/*
 * Answers a page request with an embedded file. The url becomes a table key, the key is tried
 * under several names, and the bytes found get a content type and, for HTML, a
 * Content-Security-Policy. The policy and the page text are composed together, since a nonce
 * written into the text must also stand in the header. serve_asset drives the steps in that order
 * and keeps nothing between requests.
 */
#include "orlumi/desktop/serve_asset.hpp"

#include <array>
#include <cstdint>
#include <random>

#include "orlumi/commands/pending.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::desktop {

// Compares names exactly, case included, and takes the first match. An absent header looks the
// same as an empty value. The view points into this response and must not outlive it.
std::string_view AssetResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) {
      return value;
    }
  }
  return {};
}

std::string asset_key(std::string_view origin, std::string_view url) {
  // Cut before decoding, so an encoded %3F or %23 stays part of the path.
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = url.size() > origin.size() ? url.substr(origin.size()) : std::string_view{};
  if (path.ends_with('/')) {
    path.remove_suffix(1);
  }
  const std::string decoded = unicode::to_valid_utf8(commands::percent_decode(path));
  // Empty for the bare origin and for a lone slash, which was cut above. The check also keeps
  // substr(1) below in range.
  if (decoded.empty()) {
    return "/index.html";
  }
  std::string key(1, '/');
  key += std::string_view(decoded).substr(1);
  return key;
}

// Directive name -> sources, in the configured order.
using Policy = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Splits at semicolons, then at spaces and tabs; blank items, such as the middle of a;;b, are
// dropped. The first word of an item is its name and the others its sources, with quotes and case
// kept.
static Policy parse_policy(std::string_view text) {
  Policy policy;
  while (!text.empty()) {
    const auto end = text.find(';');
    std::string_view item = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::vector<std::string> words;
    while (!item.empty()) {
      const auto start = item.find_first_not_of(" \t");
      if (start == std::string_view::npos) {
        break;
      }
      item.remove_prefix(start);
      const auto stop = item.find_first_of(" \t");
      words.emplace_back(item.substr(0, stop));
      item = stop == std::string_view::npos ? std::string_view{} : item.substr(stop);
    }
    if (!words.empty()) {
      std::string name = std::move(words.front());
      words.erase(words.begin());
      policy.emplace_back(std::move(name), std::move(words));
    }
  }
  return policy;
}

// Appends a missing directive at the end, so the configured order is kept. The reference is good
// until the next append to the policy, since the vector may then move its items.
static std::vector<std::string>& directive(Policy& policy, std::string_view name) {
  for (auto& [key, sources] : policy) {
    if (key == name) {
      return sources;
    }
  }
  policy.emplace_back(std::string(name), std::vector<std::string>{});
  return policy.back().second;
}

static void add_unique(std::vector<std::string>& sources, std::string source) {
  for (const auto& present : sources) {
    if (present == source) {
      return;
    }
  }
  sources.push_back(std::move(source));
}

// Replaces each placeholder with its own fresh random number; returns them.
static std::vector<std::string> fill_nonces(std::string& text, std::string_view placeholder) {
  std::vector<std::string> nonces;
  std::random_device source;
  // The search goes on behind the inserted number, so replaced text is not scanned again. The
  // placeholder must not be empty, or it would match forever.
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    // Two 32-bit draws make one 64-bit value. It prints as at most 20 decimal digits, which need
    // no escaping in an attribute or in the policy.
    const std::uint64_t value = (std::uint64_t{source()} << 32) | source();
    std::string nonce = std::to_string(value);
    text.replace(at, placeholder.size(), nonce);
    at += nonce.size();
    nonces.push_back(std::move(nonce));
  }
  return nonces;
}

ComposedPage compose_page_csp(std::string_view policy_text, const AssetTable& table, std::string_view page_key,
                              std::string text) {
  Policy policy = parse_policy(policy_text);
  std::vector<std::string> script_hashes(table.script_hashes.begin(), table.script_hashes.end());
  for (const PageHashes& page : table.page_hashes) {
    if (page.page == page_key) {
      script_hashes.insert(script_hashes.end(), page.hashes.begin(), page.hashes.end());
    }
  }
  struct Target {
    std::string_view name;
    std::string_view placeholder;
    const std::vector<std::string>* hashes;
  };
  const std::vector<std::string> no_hashes;
  for (const Target& target : {Target{"script-src", kScriptNoncePlaceholder, &script_hashes},
                               Target{"style-src", kStyleNoncePlaceholder, &no_hashes}}) {
    const std::vector<std::string> nonces = fill_nonces(text, target.placeholder);
    // With nothing to add, the directive is left alone. Creating it would change the page's
    // rights: a browser falls back to default-src for scripts or styles just while their own
    // directive is absent.
    if (nonces.empty() && target.hashes->empty()) {
      continue;
    }
    std::vector<std::string>& sources = directive(policy, target.name);
    add_unique(sources, "'self'");
    for (const std::string& nonce : nonces) {
      sources.push_back("'nonce-" + nonce + "'");
    }
    sources.insert(sources.end(), target.hashes->begin(), target.hashes->end());
  }
  std::string printed;
  for (const auto& [name, sources] : policy) {
    if (!printed.empty()) {
      printed += "; ";
    }
    printed += name;
    for (const std::string& source : sources) {
      printed += ' ';
      printed += source;
    }
  }
  return {std::move(printed), std::move(text)};
}

static std::string_view sniff(std::string_view data) {
  struct Signature {
    std::string_view bytes;
    std::size_t offset;
    std::string_view type;
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero bytes of the font signature. A plain literal would be measured up
  // to its first zero and come out empty, matching any data.
  static constexpr std::array kSignatures{
      Signature{"\x89PNG\r\n\x1a\n"sv, 0, "image/png"},
      Signature{"GIF8"sv, 0, "image/gif"},
      Signature{"\xff\xd8\xff"sv, 0, "image/jpeg"},
      Signature{"WAVE"sv, 8, "audio/x-wav"},
      Signature{"WEBP"sv, 8, "image/webp"},
      Signature{"wOFF"sv, 0, "application/font-woff"},
      Signature{"wOF2"sv, 0, "application/font-woff"},
      Signature{"\x00\x01\x00\x00\x00"sv, 0, "application/font-sfnt"},
      Signature{"OTTO"sv, 0, "application/font-sfnt"},
      Signature{"%PDF-"sv, 0, "application/pdf"},
      Signature{"OggS"sv, 0, "audio/ogg"},
      Signature{"ID3"sv, 0, "audio/mpeg"},
      Signature{"fLaC"sv, 0, "audio/flac"},
  };
  for (const Signature& signature : kSignatures) {
    // Size comes first, because substr throws when the offset lies past the end. WAVE at offset 8
    // thus needs at least 12 bytes.
    if (data.size() >= signature.offset + signature.bytes.size() &&
        data.substr(signature.offset, signature.bytes.size()) == signature.bytes) {
      // WAV and WebP share the RIFF container, so their mark at offset 8 counts only when RIFF
      // opens the data.
      if (signature.type == "audio/x-wav" && !data.starts_with("RIFF")) {
        continue;
      }
      if (signature.type == "image/webp" && !data.starts_with("RIFF")) {
        continue;
      }
      return signature.type;
    }
  }
  // An HTML document, after any blanks.
  const auto start = data.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos) {
    // Fourteen bytes is the length of <!doctype html, the longer of the two openings, so no more
    // needs lowercasing.
    const std::string head = unicode::to_lower(data.substr(start, 14));
    if (head.starts_with("<!doctype html") || head.starts_with("<html")) {
      return "text/html";
    }
  }
  return {};
}

// Matches the text after the last dot, case included. A path with no dot or an unlisted extension,
// /a.CSS for one, counts as HTML.
static std::string_view type_by_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  struct Row {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array kTypes{
      Row{"css", "text/css"},         Row{"less", "text/css"},
      Row{"sass", "text/css"},        Row{"styl", "text/css"},
      Row{"csv", "text/csv"},         Row{"html", "text/html"},
      Row{"ico", "image/vnd.microsoft.icon"},
      Row{"js", "text/javascript"},   Row{"mjs", "text/javascript"},
      Row{"json", "application/json"}, Row{"jsonld", "application/ld+json"},
      Row{"mp4", "video/mp4"},        Row{"bin", "application/octet-stream"},
      Row{"rtf", "application/rtf"},  Row{"svg", "image/svg+xml"},
      Row{"txt", "text/plain"},
  };
  for (const Row& row : kTypes) {
    if (row.extension == extension) {
      return row.type;
    }
  }
  return "text/html";
}

// Bytes win over the name: a .txt file that opens with <html is typed text/html. SVG skips the
// sniffing and goes by its name.
std::string content_type_for(std::string_view path, std::string_view data) {
  if (!path.ends_with(".svg")) {
    if (const std::string_view sniffed = sniff(data); !sniffed.empty()) {
      return std::string(sniffed);
    }
  }
  return std::string(type_by_extension(path));
}

AssetResponse serve_asset(const AppContext& context, std::string_view origin, std::string_view url) {
  const std::string key = asset_key(origin, url);
  const AssetTable& table = *context.assets;
  AssetResponse response;
  response.requested = key;
  std::optional<std::string> bytes;
  // For /guide this tries /guide, /guide.html and /guide/index.html, then the start page, so an
  // unknown path still gets a page.
  for (std::string candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    bytes = asset_bytes(table, candidate);
    if (bytes) {
      response.served = std::move(candidate);
      break;
    }
  }
  if (!bytes) {
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(origin)}};
    response.body = "asset not found: " + key;
    return response;
  }
  response.headers.emplace_back("Content-Type", content_type_for(response.served, *bytes));
  // Judged by the file found, not by the url: a missing /nothing.js answered with the start page
  // still needs the policy. served is also the key that picks the page's own hashes.
  if (response.served.ends_with(".html")) {
    ComposedPage page =
        compose_page_csp(context.content_security_policy, table, response.served, unicode::to_valid_utf8(*bytes));
    response.headers.emplace_back("Content-Security-Policy", std::move(page.policy));
    response.body = std::move(page.text);
  } else {
    // Other files keep their bytes as they are, without the UTF-8 repair that pages get.
    response.body = std::move(*bytes);
  }
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  return response;
}

}  // namespace orlumi::desktop
