#include "orlumi/workspace/json_records.hpp"

namespace orlumi::workspace {

using json::Json;

static Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json to_json(const FileEntry& entry) {
  return Json{{"name", entry.name},
              {"path", entry.path},
              {"rel", entry.rel},
              {"modified", entry.modified},
              {"title", entry.title},
              {"excerpt", entry.excerpt},
              {"tags", entry.tags},
              {"status", optional_text(entry.status)},
              {"pinned", entry.pinned},
              {"encrypted", entry.encrypted},
              {"tasksDone", entry.tasks_done},
              {"tasksTotal", entry.tasks_total}};
}

Json to_json(const SearchHit& hit) {
  return Json{{"path", hit.path},       {"rel", hit.rel},         {"title", hit.title},
              {"line", hit.line},       {"preview", hit.preview}, {"count", hit.count}};
}

Json to_json(const VaultGraph& graph) {
  Json nodes = Json::array();
  for (const GraphNode& node : graph.nodes) {
    nodes.push_back(Json{{"id", node.id},
                         {"label", node.label},
                         {"kind", node_kind_name(node.kind)},
                         {"rel", node.rel},
                         {"degree", node.degree}});
  }
  Json links = Json::array();
  for (const GraphLink& link : graph.links) {
    links.push_back(Json{{"source", link.source}, {"target", link.target}});
  }
  return Json{{"nodes", std::move(nodes)}, {"links", std::move(links)}};
}

Json to_json(const NoteMetaDto& meta) {
  return Json{{"tags", meta.tags}, {"status", optional_text(meta.status)}, {"pinned", meta.pinned}};
}

Json to_json(const AnalyzeDto& analysis) {
  Json blocks = Json::array();
  for (const BlockDto& block : analysis.blocks) {
    blocks.push_back(Json{{"kind", core::block_kind_name(block.kind)},
                          {"start", block.start},
                          {"end", block.end},
                          {"html", block.html}});
  }
  Json diagnostics = Json::array();
  for (const core::analysis::Diagnostic& d : analysis.diagnostics) {
    diagnostics.push_back(Json{{"code", d.code},
                               {"severity", core::analysis::severity_name(d.severity)},
                               {"message", d.message},
                               {"line", d.line},
                               {"start", d.start},
                               {"end", d.end}});
  }
  Json outline = Json::array();
  for (const core::analysis::OutlineItem& item : analysis.outline) {
    outline.push_back(Json{{"level", item.level},
                           {"text", item.text},
                           {"slug", item.slug},
                           {"line", item.line},
                           {"start", item.start},
                           {"end", item.end}});
  }
  return Json{{"blocks", std::move(blocks)}, {"diagnostics", std::move(diagnostics)}, {"outline", std::move(outline)}};
}

}  // namespace orlumi::workspace
