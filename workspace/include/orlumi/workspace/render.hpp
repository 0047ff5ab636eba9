#pragma once
// A note's text as an HTML fragment for the preview, as a standalone page for
// the HTML and PDF exports, and as a Word document.

#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::workspace {

/// The HTML fragment of a text, as the preview inserts it.
std::string render_fragment(std::string_view text);

/// The fragment of `source` inside a fixed page: a style sheet for reading
/// and printing, no title, nothing else of the text.
std::string render_html(std::string_view source);

/// Writes `source` as a DOCX package to `path` through its "orlumi.tmp"
/// sibling; the package is built before anything is written, and the folder
/// of `path` must exist.
Expected<void> export_docx(std::string_view path, std::string_view source);

}  // namespace orlumi::workspace
