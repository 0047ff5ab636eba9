/*
 * Builds a graph whose nodes are notes and tags and whose links come from wiki links and hashtags
 * in the notes' texts. A first pass over the walked files collects every note id before any text
 * is read, so a link may point to a note that comes later in the walk. A second pass emits the
 * nodes and links and counts degrees in a map; these are copied into the nodes last, because later
 * notes can still raise them.
 */
#include "orlumi/workspace/graph.hpp"

#include <unordered_map>
#include <unordered_set>

#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"
#include "orlumi/workspace/walk.hpp"

namespace orlumi::workspace {

std::string_view node_kind_name(NodeKind kind) {
  switch (kind) {
    case NodeKind::note:
      return "note";
    case NodeKind::tag:
      return "tag";
  }
  return "note";
}

// Gives targets in the form of note ids, repeats included: "[[Plan#Goals|the plan]]" is cut at
// "|", then at "#", and becomes "plan". A link to a heading of the same note, "[[#Goals]]", leaves
// nothing and is dropped. An opening without a closing "]]" ends the scan.
std::vector<std::string> wiki_link_targets(std::string_view text) {
  std::vector<std::string> targets;
  std::size_t at = 0;
  for (;;) {
    const auto open = text.find("[[", at);
    if (open == std::string_view::npos) {
      break;
    }
    const auto close = text.find("]]", open + 2);
    if (close == std::string_view::npos) {
      break;
    }
    std::string_view inner = text.substr(open + 2, close - open - 2);
    inner = inner.substr(0, inner.find('|'));
    inner = inner.substr(0, inner.find('#'));
    std::string target = unicode::to_lower(unicode::trim(inner));
    if (!target.empty()) {
      targets.push_back(std::move(target));
    }
    at = close + 2;
  }
  return targets;
}

static bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

static bool is_tag_char(char c) {
  return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
}

static bool opens_tag(char before) {
  return before == '\t' || before == '\n' || before == '\f' || before == '\r' || before == ' ' || before == '(';
}

std::vector<std::string> hashtags(std::string_view text) {
  // A tag may open the note's text, which begins after a byte-order mark.
  text = unicode::without_byte_order_mark(text);
  std::vector<std::string> tags;
  for (std::size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1)) {
    // A "#" counts only at the start of the text or after whitespace or "(", with an ASCII letter
    // behind it. So "a#b", "#1" and the heading marks of "## Plan" give no tag, while
    // "(#Area/Work)" gives "area/work".
    if ((at > 0 && !opens_tag(text[at - 1])) || at + 1 >= text.size() || !is_ascii_letter(text[at + 1])) {
      continue;
    }
    std::size_t end = at + 1;
    while (end < text.size() && is_tag_char(text[end])) {
      ++end;
    }
    std::string tag(text.substr(at + 1, end - at - 1));
    for (char& c : tag) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c + ('a' - 'A'));
      }
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

// The text a note contributes links and tags from: none when it cannot be
// read as UTF-8 or is encrypted.
static std::string linkable_text(const std::string& path) {
  auto text = files::read_text_file(path);
  if (!text || is_encrypted_text(*text)) {
    // An empty text yields no links or tags, yet the note keeps its node in the graph.
    return {};
  }
  return std::move(text).value();
}

Expected<VaultGraph> get_vault_graph(std::string_view root) {
  ORLUMI_TRY(notes, walk_notes(root, kGraphLimit));
  std::vector<GraphNode> note_nodes;
  note_nodes.reserve(notes.size());
  std::unordered_set<std::string> known_ids;
  for (const NoteFile& note : notes) {
    const std::string name = unicode::to_valid_utf8(note.name);
    const std::string_view label = files::name_before_last_dot(name);
    GraphNode node{unicode::to_lower(label), std::string(label), NodeKind::note, unicode::to_valid_utf8(note.rel), 0};
    known_ids.insert(node.id);
    note_nodes.push_back(std::move(node));
  }

  VaultGraph graph;
  std::unordered_map<std::string, std::uint32_t> degrees;
  std::unordered_set<std::string> tag_nodes;
  const auto link = [&](const std::string& source, const std::string& target) {
    graph.links.push_back({source, target});
    ++degrees[source];
    ++degrees[target];
  };
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // Copied, because the next line moves the node away and the id is still needed for the links
    // below.
    const std::string id = note_nodes[i].id;
    graph.nodes.push_back(std::move(note_nodes[i]));
    const std::string text = linkable_text(notes[i].path);
    // Holds what this note has already linked, so repeated mentions count once. The prefixes keep
    // the kinds apart: a note named "#x.md" has the id "#x", just like the tag.
    std::unordered_set<std::string> seen;
    for (const std::string& target : wiki_link_targets(text)) {
      // Targets without a note and links of a note to itself add neither a link nor a degree.
      if (known_ids.contains(target) && target != id && seen.insert("l:" + target).second) {
        link(id, target);
      }
    }
    for (const std::string& tag : hashtags(text)) {
      const std::string tag_id = "#" + tag;
      if (!seen.insert("t:" + tag_id).second) {
        continue;
      }
      // A tag gets one node for the whole graph, at its first use, but a link from each note that
      // carries it.
      if (tag_nodes.insert(tag_id).second) {
        graph.nodes.push_back({tag_id, tag_id, NodeKind::tag, "", 0});
      }
      link(id, tag_id);
    }
  }
  for (GraphNode& node : graph.nodes) {
    const auto found = degrees.find(node.id);
    // Links in both directions count separately: two notes that link to each other have degree 2
    // each.
    node.degree = found == degrees.end() ? 0 : found->second;
  }
  return graph;
}

}  // namespace orlumi::workspace
