#pragma once
// The link graph of a workspace folder for the graph view: a node per note
// and per hashtag, an edge per wiki link between notes and per hashtag a
// note uses, and each node's degree.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::workspace {

/// Whether a node stands for a note or a hashtag.
enum class NodeKind { note, tag };

/// One node of the graph.
struct GraphNode {
  /// A note's file name without its extension, lower-cased; "#" and the
  /// lower-cased tag for a tag.
  std::string id;
  /// The note's file name without its extension; the id for a tag.
  std::string label;
  NodeKind kind = NodeKind::note;
  /// The note's path below the root; empty for a tag.
  std::string rel;
  /// How many links touch the node's id.
  std::uint32_t degree = 0;
};

/// A link from a note to another note or to a tag, by node id.
struct GraphLink {
  std::string source;
  std::string target;
};

/// The whole graph: nodes as met, links in note order (wiki links, then tags).
struct VaultGraph {
  std::vector<GraphNode> nodes;
  std::vector<GraphLink> links;
};

/// "note" or "tag".
std::string_view node_kind_name(NodeKind kind);

/// The targets of the wiki links of a text, in text order: the inner text of
/// each "[[...]]" cut at "|" and "#", trimmed and lower-cased; scanning
/// stops at a "[[" without a closing "]]".
std::vector<std::string> wiki_link_targets(std::string_view text);

/// The hashtags of a text, in text order and lower-cased: a "#" at the start
/// (after a byte-order mark) or after whitespace or "(", a letter, then
/// letters, digits, "_", "-", "/".
std::vector<std::string> hashtags(std::string_view text);

/// The graph of the notes below `root` (up to the walk's limit of 3000). An
/// encrypted or unreadable note keeps its node but adds no links or tags.
Expected<VaultGraph> get_vault_graph(std::string_view root);

}  // namespace orlumi::workspace
