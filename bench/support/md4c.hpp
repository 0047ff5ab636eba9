#pragma once
// md4c, the in-process yardstick of the renderer: its HTML renderer with the
// extensions our renderer has (tables, strikethrough, task lists, autolinks,
// mathematics), raw HTML kept as ours keeps it.

#ifdef ORLUMI_HAVE_MD4C
#include <md4c-html.h>
#include <md4c.h>

#include <string>
#include <string_view>

namespace orlumi::bench {

inline constexpr unsigned kMd4cFlags = MD_DIALECT_GITHUB | MD_FLAG_LATEXMATHSPANS;

/// The HTML of `text` by md4c, into a buffer reserved as md4c's own command
/// line program reserves it.
inline std::string md4c_render(std::string_view text) {
  std::string html;
  html.reserve(text.size() + text.size() / 8 + 64);
  md_html(
      text.data(), static_cast<MD_SIZE>(text.size()),
      [](const MD_CHAR* piece, MD_SIZE size, void* out) { static_cast<std::string*>(out)->append(piece, size); },
      &html, kMd4cFlags, 0);
  return html;
}

}  // namespace orlumi::bench
#endif
