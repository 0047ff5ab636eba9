/*
 * Renders note text as an HTML fragment, a standalone page or a DOCX file. `render_html` wraps the
 * result of `render_fragment` in a fixed head and tail, with the styles inline so that the page
 * needs no separate stylesheet. `export_docx` goes through a parsed document instead and writes
 * the result to disk.
 */
#include "orlumi/workspace/render.hpp"

#include "orlumi/core/document.hpp"
#include "orlumi/core/files.hpp"
#include "orlumi/core/render.hpp"

namespace orlumi::workspace {

// The page's head, line by line; the fragment follows it directly.
static constexpr std::string_view kPageHead =
    "<!doctype html>\n"
    "<html><head><meta charset=\"utf-8\">\n"
    "<style>\n"
    ":root{color-scheme:light}\n"
    "body{max-width:46rem;margin:3rem auto;padding:0 1.25rem;\n"
    "font:16px/1.7 -apple-system,Segoe UI,Roboto,Georgia,serif;color:#1a1d21}\n"
    "h1,h2,h3,h4{line-height:1.25;margin:1.6em 0 .5em;color:#12233b}\n"
    "h1{font-size:2em} h2{font-size:1.5em} h3{font-size:1.25em}\n"
    "code{font-family:ui-monospace,SFMono-Regular,Menlo,monospace;font-size:.9em;\n"
    "background:#f2f4f7;padding:.1em .3em;border-radius:4px}\n"
    "pre{background:#f7f9fb;padding:1em;border-radius:8px;overflow:auto}\n"
    "pre code{background:none;padding:0}\n"
    "blockquote{margin:1em 0;padding:.2em 1em;border-left:3px solid #2e6f9e;color:#5a6472}\n"
    "table{border-collapse:collapse;margin:1em 0;width:100%}\n"
    "th,td{border:1px solid #e6e9ee;padding:.4em .6em;text-align:left}\n"
    "th{background:#f2f4f7}\n"
    "img{max-width:100%}\n"
    "a{color:#2e6f9e}\n"
    "@media print{body{margin:0}}\n"
    "</style></head><body>\n";

// Closes the body and html elements that `kPageHead` leaves open, so the two must change together.
static constexpr std::string_view kPageTail = "</body></html>\n";

// `Document::to_html` renders the text alone and never consults the blocks,
// so the fragment skips the document's copy of the text and its segmentation.
std::string render_fragment(std::string_view text) { return core::render::render(text); }

std::string render_html(std::string_view source) {
  const std::string fragment = render_fragment(source);
  std::string page;
  // The three lengths add up to the exact page size, so the appends below never reallocate.
  page.reserve(kPageHead.size() + fragment.size() + kPageTail.size());
  page += kPageHead;
  page += fragment;
  page += kPageTail;
  return page;
}

Expected<void> export_docx(std::string_view path, std::string_view source) {
  // The package is complete in memory before the file is replaced, so a failed conversion returns
  // first and leaves what is at `path` untouched.
  ORLUMI_TRY(package, core::Document::parse(source).to_docx());
  return files::replace_file(path, package, files::kWorkspaceTemp, files::Parents::must_exist);
}

}  // namespace orlumi::workspace
