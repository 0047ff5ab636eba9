#pragma once
// The JSON form of the records the workspace commands answer: keys in
// camelCase, in the order the interface expects them.

#include <string>
#include <vector>

#include "orlumi/core/json.hpp"
#include "orlumi/workspace/analyze.hpp"
#include "orlumi/workspace/documents.hpp"
#include "orlumi/workspace/graph.hpp"
#include "orlumi/workspace/listing.hpp"
#include "orlumi/workspace/search.hpp"

namespace orlumi::workspace {

/// A listing as compact JSON text: per note name, path, rel, modified,
/// title, excerpt, tags, status, pinned, encrypted, tasksDone, tasksTotal.
/// Written directly, as the analysis is: a listing has thousands of notes.
std::string to_json_text(const std::vector<FileEntry>& entries);

/// path, rel, title, line, preview, count.
json::Json to_json(const SearchHit& hit);

/// nodes (id, label, kind, rel, degree) and links (source, target).
json::Json to_json(const VaultGraph& graph);

/// tags, status, pinned.
json::Json to_json(const NoteMetaDto& meta);

/// blocks (kind, start, end, html), diagnostics (code, severity, message,
/// line, start, end) and outline (level, text, slug, line, start, end), as
/// compact JSON text. Written directly rather than through a tree: the editor
/// asks for it after every pause in typing, and a long note has thousands of
/// blocks.
std::string to_json_text(const AnalyzeDto& analysis);

}  // namespace orlumi::workspace
