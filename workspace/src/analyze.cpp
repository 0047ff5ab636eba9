#include "orlumi/workspace/analyze.hpp"

#include <algorithm>

#include "orlumi/core/diagnostics.hpp"
#include "orlumi/core/render.hpp"
#include "in_order.hpp"

namespace orlumi::workspace {

// Below this many bytes a text is analysed on the calling thread alone: the
// hand-over to a worker would cost more than the walk it saves.
constexpr std::size_t kSideBytes = 64 * 1024;

AnalyzeDto analyze(std::string_view source, const Workers& workers) {
  // The blocks and the findings of `Document::parse(source)`, without its copy of the text.
  const std::vector<core::Block> blocks = core::segment_blocks(source);
  AnalyzeDto result;
  core::OutlineAndDiagnostics found;
  const auto render_blocks = [&] {
    result.blocks.reserve(blocks.size());
    for (const core::Block& block : blocks) {
      const std::string_view slice = source.substr(block.start, block.end - block.start);
      // The HTML of the slice parsed as a document of its own: `Document::to_html`
      // renders the text alone, so the slice is rendered without the copy and
      // the segmentation that parsing would make. A blank block is one blank
      // line, which renders to nothing.
      result.blocks.push_back(
          {block.kind, block.start, block.end,
           block.kind == core::BlockKind::Blank ? std::string() : core::render::render(slice)});
    }
  };
  const auto find_structure = [&] { found = core::outline_and_diagnostics(source, blocks); };
  // Two independent jobs, each writing its own part of the answer.
  const Workers side = source.size() >= kSideBytes ? Workers{workers.spawn, std::min<std::size_t>(workers.count, 1)}
                                                   : Workers{};
  detail::produce_in_order<bool>(
      2, side,
      [&](std::size_t job) {
        job == 0 ? render_blocks() : find_structure();
        return true;
      },
      [](std::size_t, bool) { return true; });
  result.diagnostics = std::move(found.diagnostics);
  result.outline = std::move(found.outline);
  return result;
}

}  // namespace orlumi::workspace
