/*
 * Checks the headings and links of a note and reports what it finds as a list in line order. The
 * scan of the text happens elsewhere: `diagnostics_of` works on a finished `Structure` and changes
 * nothing in it. It first gathers the heading anchors and the defined labels, so a link may point
 * at something further down the note. It then walks the headings, the links and the definitions in
 * turn. `Document::diagnostics` scans for this list alone, while `outline_and_diagnostics` draws
 * the list and the outline from one scan.
 */
#include "orlumi/core/diagnostics.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "orlumi/core/unicode.hpp"
#include "structure.hpp"

namespace orlumi::core::analysis {

std::string_view severity_name(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::info: return "info";
  }
  // Reached only by a value that none of the cases names; it is then shown as the gravest
  // severity.
  return "error";
}

}  // namespace orlumi::core::analysis

namespace orlumi::core::analysis {

std::vector<Diagnostic> diagnostics_of(const Structure& structure) {
  const std::vector<Heading>& headings = structure.headings;
  // What a link's anchor, slugged, may match: each heading's id, and that id
  // slugged again. The two differ only where lower-casing added a mark that a
  // slug drops ("İ" becomes "i" and a combining dot above), so that a link
  // copied from the id the renderer writes, or written without the dot, is live.
  std::unordered_set<std::string> anchors;
  for (const Heading& heading : headings) {
    anchors.insert(heading.slug);
    if (!unicode::is_ascii(heading.slug)) {  // an ASCII slug is its own slug
      anchors.insert(slugify(heading.slug));
    }
  }
  // Labels are compared in lower case on both sides, so "[Foo]" finds the definition of "[foo]".
  std::unordered_set<std::string> defined;
  for (const RefDefView& definition : structure.definitions) {
    defined.insert(unicode::to_lower(definition.label));
  }

  std::vector<Diagnostic> found;
  const auto at_heading = [&](const Heading& heading, const char* code, std::string message) {
    found.push_back({code, Severity::warning, std::move(message), heading.line, heading.start, heading.end});
  };
  // The first H1 is accepted and each later one is reported, so three of them give two findings.
  int top_level = 0;
  std::optional<int> previous_level;
  for (const Heading& heading : headings) {
    const int level = heading.level;
    if (level == 1 && ++top_level > 1) {
      at_heading(heading, "multiple-h1", "more than one top-level (H1) heading");
    }
    // Only a step down of more than one level is reported: H2 to H4 is, as 4 > 2 + 1, but H4 back
    // to H2 is not. The first heading has nothing before it and may have any level.
    if (previous_level && level > *previous_level + 1) {
      at_heading(heading, "heading-increment",
                 "heading jumps from H" + std::to_string(*previous_level) + " to H" + std::to_string(level) +
                     " (skips a level)");
    }
    // Updated after a jump as well, so H1, H3, H4 gives one finding, at the H3.
    previous_level = level;
  }
  // The keys are views into the headings' own slugs, so the headings must stay unchanged while
  // this map is in use. Headings with an empty slug are not counted.
  std::unordered_map<std::string_view, int> seen;
  for (const Heading& heading : headings) {
    if (!heading.slug.empty() && ++seen[heading.slug] > 1) {
      at_heading(heading, "duplicate-heading",
                 "duplicate heading anchor \"#" + heading.slug + "\" \u2014 links to it are ambiguous");
    }
  }

  std::unordered_set<std::string> used;
  for (const LinkView& link : structure.links) {
    const auto at_link = [&](const char* code, Severity severity, std::string message) {
      found.push_back({code, severity, std::move(message), link.line, link.start, link.end});
    };
    // A reference link is judged by its label alone; the `continue` below skips the checks of text
    // and destination, which are for links without a label.
    if (link.label) {
      std::string label = unicode::to_lower(*link.label);
      if (!defined.contains(label)) {
        at_link("undefined-reference", Severity::error, "reference [" + std::string(*link.label) + "] is never defined");
      }
      // An undefined label is recorded too. That changes nothing, because the set is only asked
      // about labels that have a definition. The move comes last, after `label` has been looked
      // up.
      used.insert(std::move(label));
      continue;
    }
    if (unicode::trim(link.text).empty()) {
      at_link("empty-link", Severity::warning, "link has no text");
    }
    // Separate from the check of the text above, so a link with neither text nor destination gets
    // two findings.
    if (link.destination.empty()) {
      at_link("empty-link", Severity::warning, "link has no destination");
    } else if (link.destination.front() == '#') {
      const std::string_view anchor = link.destination.substr(1);
      if (!anchors.contains(slugify(anchor))) {
        at_link("dead-anchor", Severity::error,
                "link points to \"#" + std::string(anchor) + "\" but no heading matches");
      }
    }
  }
  // Each definition is judged by itself: two definitions of the same unused label are both
  // reported.
  for (const RefDefView& definition : structure.definitions) {
    if (!used.contains(unicode::to_lower(definition.label))) {
      found.push_back({"unused-reference", Severity::info,
                       "reference [" + std::string(definition.label) + "] is defined but never used", definition.line,
                       definition.start, definition.end});
    }
  }

  // Findings were added check by check, not by position. The stable sort keeps that order within a
  // line, so a skipped level comes before a duplicate anchor on the same heading.
  std::stable_sort(found.begin(), found.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return found;
}

}  // namespace orlumi::core::analysis

namespace orlumi::core {

using namespace analysis;

std::vector<Diagnostic> Document::diagnostics() const { return diagnostics_of(scan_structure(text(), blocks())); }

OutlineAndDiagnostics outline_and_diagnostics(std::string_view text, const std::vector<Block>& blocks) {
  Structure structure = scan_structure(text, blocks);
  OutlineAndDiagnostics result;
  // Must run before the outline is made, which takes the headings out of `structure`.
  result.diagnostics = diagnostics_of(structure);
  result.outline = outline_of(std::move(structure.headings), text.size());
  return result;
}

}  // namespace orlumi::core
