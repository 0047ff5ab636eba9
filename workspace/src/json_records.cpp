#include "orlumi/workspace/json_records.hpp"

namespace orlumi::workspace {

using json::Json;

static Json optional_text(std::optional<std::string> text) { return text ? Json(std::move(*text)) : Json(nullptr); }

namespace {

// An object whose members are appended in order. The keys are distinct, so
// none is looked up: an analysis answers thousands of small objects.
class Members {
 public:
  explicit Members(std::size_t count) { m_object.get_ref<Json::object_t&>().reserve(count); }

  Members& add(const char* key, Json value) {
    m_object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
    return *this;
  }

  Json take() { return std::move(m_object); }

 private:
  Json m_object = Json::object();
};

}  // namespace

Json to_json(FileEntry entry) {
  return Members(12)
      .add("name", std::move(entry.name))
      .add("path", std::move(entry.path))
      .add("rel", std::move(entry.rel))
      .add("modified", entry.modified)
      .add("title", std::move(entry.title))
      .add("excerpt", std::move(entry.excerpt))
      .add("tags", std::move(entry.tags))
      .add("status", optional_text(std::move(entry.status)))
      .add("pinned", entry.pinned)
      .add("encrypted", entry.encrypted)
      .add("tasksDone", entry.tasks_done)
      .add("tasksTotal", entry.tasks_total)
      .take();
}

Json to_json(const SearchHit& hit) {
  return Members(6)
      .add("path", hit.path)
      .add("rel", hit.rel)
      .add("title", hit.title)
      .add("line", hit.line)
      .add("preview", hit.preview)
      .add("count", hit.count)
      .take();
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

Json to_json(AnalyzeDto analysis) {
  Json blocks = Json::array();
  blocks.get_ref<Json::array_t&>().reserve(analysis.blocks.size());
  for (BlockDto& block : analysis.blocks) {
    blocks.push_back(Members(4)
                         .add("kind", core::block_kind_name(block.kind))
                         .add("start", block.start)
                         .add("end", block.end)
                         .add("html", std::move(block.html))
                         .take());
  }
  Json diagnostics = Json::array();
  for (core::analysis::Diagnostic& d : analysis.diagnostics) {
    diagnostics.push_back(Members(6)
                              .add("code", std::move(d.code))
                              .add("severity", core::analysis::severity_name(d.severity))
                              .add("message", std::move(d.message))
                              .add("line", d.line)
                              .add("start", d.start)
                              .add("end", d.end)
                              .take());
  }
  Json outline = Json::array();
  for (core::analysis::OutlineItem& item : analysis.outline) {
    outline.push_back(Members(6)
                          .add("level", item.level)
                          .add("text", std::move(item.text))
                          .add("slug", std::move(item.slug))
                          .add("line", item.line)
                          .add("start", item.start)
                          .add("end", item.end)
                          .take());
  }
  return Members(3)
      .add("blocks", std::move(blocks))
      .add("diagnostics", std::move(diagnostics))
      .add("outline", std::move(outline))
      .take();
}

}  // namespace orlumi::workspace
