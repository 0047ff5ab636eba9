#pragma once
// Everything the editor shows about the structure of the note being edited,
// in one pass: its blocks with their HTML, the linter's findings and the
// outline. A pure function of the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/analysis.hpp"
#include "orlumi/core/diagnostics.hpp"
#include "orlumi/core/document.hpp"
#include "orlumi/workspace/workers.hpp"

namespace orlumi::workspace {

/// One block of the note with its own text rendered alone (a reference
/// defined in another block stays unresolved in it).
struct BlockDto {
  core::BlockKind kind = core::BlockKind::Paragraph;
  std::size_t start = 0;
  std::size_t end = 0;
  std::string html;
};

/// The analysis of a note: blocks in text order, findings by line, and one
/// outline item per heading.
struct AnalyzeDto {
  std::vector<BlockDto> blocks;
  std::vector<core::analysis::Diagnostic> diagnostics;
  std::vector<core::analysis::OutlineItem> outline;
};

/// Parses `source` once for the diagnostics and the outline, and each block's
/// slice again to render it. For a long text the diagnostics and the outline
/// are found on a worker while the blocks render; the answer is the same.
AnalyzeDto analyze(std::string_view source, const Workers& workers = {});

}  // namespace orlumi::workspace
