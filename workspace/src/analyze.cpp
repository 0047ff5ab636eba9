#include "orlumi/workspace/analyze.hpp"

#include "orlumi/core/diagnostics.hpp"
#include "orlumi/core/render.hpp"

namespace orlumi::workspace {

AnalyzeDto analyze(std::string_view source) {
  // The blocks and the findings of `Document::parse(source)`, without its copy of the text.
  const std::vector<core::Block> blocks = core::segment_blocks(source);
  AnalyzeDto result;
  result.blocks.reserve(blocks.size());
  for (const core::Block& block : blocks) {
    const std::string_view slice = source.substr(block.start, block.end - block.start);
    // The HTML of the slice parsed as a document of its own: `Document::to_html`
    // renders the text alone, so the slice is rendered without the copy and
    // the segmentation that parsing would make. A blank block is one blank
    // line, which renders to nothing.
    result.blocks.push_back({block.kind, block.start, block.end,
                             block.kind == core::BlockKind::Blank ? std::string() : core::render::render(slice)});
  }
  core::OutlineAndDiagnostics found = core::outline_and_diagnostics(source, blocks);
  result.diagnostics = std::move(found.diagnostics);
  result.outline = std::move(found.outline);
  return result;
}

}  // namespace orlumi::workspace
