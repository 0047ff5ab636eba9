#include "orlumi/workspace/analyze.hpp"

namespace orlumi::workspace {

AnalyzeDto analyze(std::string_view source) {
  const core::Document document = core::Document::parse(source);
  AnalyzeDto result;
  result.blocks.reserve(document.blocks().size());
  for (const core::Block& block : document.blocks()) {
    const std::string_view slice = source.substr(block.start, block.end - block.start);
    result.blocks.push_back({block.kind, block.start, block.end, core::Document::parse(slice).to_html()});
  }
  result.diagnostics = document.diagnostics();
  result.outline = document.outline();
  return result;
}

}  // namespace orlumi::workspace
