/*
 * Turns workspace results into JSON in two ways. Search hits, the graph and note metadata become
 * Json values in memory, while file listings and analyses are written straight into a string. The
 * text writers share one output string: `key` writes the punctuation and the name, an append call
 * writes the value, and `array` and `close_with_place` build on `key`. Nesting is kept by hand, so
 * braces must be opened and closed in matching order.
 */
#include "orlumi/workspace/json_records.hpp"

namespace orlumi::workspace {

using json::Json;

// An absent text becomes null instead of a left-out member, so the key is present either way.
static Json optional_text(std::optional<std::string> text) { return text ? Json(std::move(*text)) : Json(nullptr); }

namespace {

// An object whose members are appended in order. The keys are distinct, so
// none is looked up: an analysis answers thousands of small objects.
class Members {
 public:
  // `count` only sizes the storage; adding more members still works but may reallocate.
  explicit Members(std::size_t count) { m_object.get_ref<Json::object_t&>().reserve(count); }

  Members& add(const char* key, Json value) {
    // Appending bypasses the duplicate check, so a key added twice would appear twice in the
    // object.
    m_object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
    return *this;
  }

  // Moves the object out and leaves the builder spent, so it comes last in the chain.
  Json take() { return std::move(m_object); }

 private:
  Json m_object = Json::object();
};

}  // namespace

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
  // Starting from an explicit array makes an empty graph give [] instead of null.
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

namespace {

// Appends `"key":` after the punctuation that opens or separates it.
void key(std::string& out, std::string_view before, std::string_view name) {
  out += before;
  out += '"';
  // The name is copied without escaping, so it must hold no quote, backslash or control character;
  // the callers pass literals.
  out += name;
  out += "\":";
}

// Appends `"name":[...]`, each item written by `write`.
template <typename Item, typename Write>
void array(std::string& out, std::string_view before, std::string_view name, const std::vector<Item>& items,
           const Write& write) {
  key(out, before, name);
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    write(items[i]);
  }
  out += ']';
}

// Appends the place a finding or a heading marks (line, start, end) and
// closes its record.
void close_with_place(std::string& out, std::size_t line, std::size_t start, std::size_t end) {
  key(out, ",", "line");
  json::append_integer(out, line);
  key(out, ",", "start");
  json::append_integer(out, start);
  key(out, ",", "end");
  json::append_integer(out, end);
  out += '}';
}

}  // namespace

std::string to_json_text(const std::vector<FileEntry>& entries) {
  // Estimates the length to limit regrowth: 2 for the outer brackets, then 200 an entry for names,
  // punctuation and numbers, plus its strings and 16 a tag. One entry with 80 bytes of strings and
  // two tags gives 2 + 200 + 80 + 32 = 314, and the extra eighth reserves 353. A longer text still
  // fits, as the string grows.
  std::size_t size = 2;
  for (const FileEntry& entry : entries) {
    size += 200 + entry.name.size() + entry.path.size() + entry.rel.size() + entry.title.size() +
            entry.excerpt.size() + entry.tags.size() * 16;
  }
  std::string out;
  out.reserve(size + size / 8);
  out += '[';
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FileEntry& entry = entries[i];
    // The comma goes before each record but the first, so none trails and an empty list gives [].
    key(out, i == 0 ? "{" : ",{", "name");
    json::append_string(out, entry.name);
    key(out, ",", "path");
    json::append_string(out, entry.path);
    key(out, ",", "rel");
    json::append_string(out, entry.rel);
    key(out, ",", "modified");
    json::append_float(out, entry.modified);
    key(out, ",", "title");
    json::append_string(out, entry.title);
    key(out, ",", "excerpt");
    json::append_string(out, entry.excerpt);
    array(out, ",", "tags", entry.tags, [&](const std::string& tag) { json::append_string(out, tag); });
    key(out, ",", "status");
    if (entry.status) {
      json::append_string(out, *entry.status);
    } else {
      out += "null";
    }
    key(out, ",", "pinned");
    out += entry.pinned ? "true" : "false";
    key(out, ",", "encrypted");
    out += entry.encrypted ? "true" : "false";
    key(out, ",", "tasksDone");
    json::append_integer(out, entry.tasks_done);
    key(out, ",", "tasksTotal");
    json::append_integer(out, entry.tasks_total);
    out += '}';
  }
  out += ']';
  return out;
}

std::string to_json_text(const AnalyzeDto& analysis) {
  std::size_t size = 64;
  for (const BlockDto& block : analysis.blocks) {
    // A block with 800 bytes of HTML counts 800 + 100 + 64 = 964; the eighth leaves room for
    // escapes.
    size += block.html.size() + block.html.size() / 8 + 64;
  }
  size += (analysis.diagnostics.size() + analysis.outline.size()) * 160;
  std::string out;
  out.reserve(size);
  // This first array supplies the brace that opens the whole object, closed after the last one;
  // the later arrays pass a comma instead.
  array(out, "{", "blocks", analysis.blocks, [&](const BlockDto& block) {
    key(out, "{", "kind");
    json::append_string(out, core::block_kind_name(block.kind));
    key(out, ",", "start");
    json::append_integer(out, block.start);
    key(out, ",", "end");
    json::append_integer(out, block.end);
    key(out, ",", "html");
    json::append_string(out, block.html);
    out += '}';
  });
  array(out, ",", "diagnostics", analysis.diagnostics, [&](const core::analysis::Diagnostic& d) {
    key(out, "{", "code");
    json::append_string(out, d.code);
    key(out, ",", "severity");
    json::append_string(out, core::analysis::severity_name(d.severity));
    key(out, ",", "message");
    json::append_string(out, d.message);
    // This also writes the record's closing brace, so none is added here.
    close_with_place(out, d.line, d.start, d.end);
  });
  array(out, ",", "outline", analysis.outline, [&](const core::analysis::OutlineItem& item) {
    key(out, "{", "level");
    json::append_integer(out, item.level);
    key(out, ",", "text");
    json::append_string(out, item.text);
    key(out, ",", "slug");
    json::append_string(out, item.slug);
    close_with_place(out, item.line, item.start, item.end);
  });
  out += '}';
  return out;
}

}  // namespace orlumi::workspace
