#pragma once
// What the outline and the linter need of a document, found in one walk over
// its lines: the headings, and the links and reference definitions as views
// into the text (the linter reads them; it keeps none of them).

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/analysis.hpp"
#include "orlumi/core/diagnostics.hpp"

namespace orlumi::core::analysis {

/// A `Link` whose texts are views into the line it was found in.
struct LinkView {
  std::string_view text;
  std::string_view destination;  ///< as written
  bool bracketed = false;        ///< in angle brackets, with escapes still to be undone
  std::optional<std::string_view> label;
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

/// What the linter needs of a `RefDef`.
struct RefDefView {
  std::string_view label;
  std::size_t line = 0;
  std::size_t start = 0;
  std::size_t end = 0;
};

struct Structure {
  std::vector<Heading> headings;
  std::vector<LinkView> links;  ///< those the linter may find fault with, in order, their escapes undone
  std::vector<RefDefView> definitions;
  std::deque<std::string> unescaped;  ///< the destinations of `links` that differ from what is written
};

/// The headings, links and definitions of a text cut into `blocks`, as
/// `Document::headings()`, `links()` and `ref_defs()` find them; of the links
/// only those with a label, an empty text or destination, or an anchor.
Structure scan_structure(std::string_view text, const std::vector<Block>& blocks);

/// The linter's findings on a structure, sorted by line.
std::vector<Diagnostic> diagnostics_of(const Structure& structure);

/// The outline of the headings of a text of `text_size` bytes.
std::vector<OutlineItem> outline_of(std::vector<Heading> headings, std::size_t text_size);

}  // namespace orlumi::core::analysis
