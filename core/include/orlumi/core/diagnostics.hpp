#pragma once
// The note linter behind the problem list: seven checks on the headings, links
// and reference definitions that the analysis finds (see `Document::diagnostics`).
//
// code                  severity  message
// multiple-h1           warning   more than one top-level (H1) heading
// heading-increment     warning   heading jumps from H{a} to H{b} (skips a level)
// duplicate-heading     warning   duplicate heading anchor "#{slug}" — links to it are ambiguous
// empty-link            warning   link has no text / link has no destination
// dead-anchor           error     link points to "#{anchor}" but no heading matches
// undefined-reference   error     reference [{label}] is never defined
// unused-reference      info      reference [{label}] is defined but never used

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/analysis.hpp"

namespace orlumi::core::analysis {

/// How serious a finding is.
enum class Severity : std::uint8_t { error, warning, info };

/// "error", "warning" or "info".
std::string_view severity_name(Severity severity);

/// One finding of the linter.
struct Diagnostic {
  std::string code;
  Severity severity = Severity::warning;
  std::string message;
  std::size_t line = 0;   ///< 1-based line of the heading, link or definition
  std::size_t start = 0;  ///< the marked byte range: a heading's text, a link, a definition's "[label]"
  std::size_t end = 0;

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

}  // namespace orlumi::core::analysis

namespace orlumi::core {

/// `Document::outline()` and `Document::diagnostics()` of one document.
struct OutlineAndDiagnostics {
  std::vector<analysis::OutlineItem> outline;
  std::vector<analysis::Diagnostic> diagnostics;
};

/// The outline and the diagnostics of the document whose text is `text` and
/// whose blocks are `segment_blocks(text)`, from one walk over its lines and
/// without a copy of the text.
OutlineAndDiagnostics outline_and_diagnostics(std::string_view text, const std::vector<Block>& blocks);

}  // namespace orlumi::core
