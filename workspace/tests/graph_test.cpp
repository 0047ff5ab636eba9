/*
 * Checks how wiki links and hashtags are pulled out of note text, and how they become the nodes,
 * links and degrees of a folder's graph. The first two tests call the text extractors directly.
 * The others write notes into a temporary folder, build the graph from it and look at the result.
 * The file system decides which note is walked first, so no expectation relies on one particular
 * order of notes.
 */
#include "orlumi/workspace/graph.hpp"

#include <gtest/gtest.h>

#include <map>

#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {

using testing_support::TempFolder;

TEST(Graph, WikiLinkTargets) {
  // A target ends at "|" or "#", is trimmed and lower-cased, and is dropped when nothing remains,
  // as with "[[]]" and "[[#only]]". Repeats are kept here; it is the graph that merges them.
  EXPECT_EQ(wiki_link_targets("see [[Alpha|the a]] and [[alpha#Part]], [[ Beta ]] [[]] [[#only]] [[multi\nline]]"),
            (std::vector<std::string>{"alpha", "alpha", "beta", "multi\nline"}));
  // An opening "[[" pairs with the next "]]", so a second "[[" on the way becomes part of the
  // target.
  EXPECT_EQ(wiki_link_targets("[[a]] [[b no close [[c]]"), (std::vector<std::string>{"a", "b no close [[c"}));
  EXPECT_EQ(wiki_link_targets("[[a]] [[unclosed"), (std::vector<std::string>{"a"}));
}

TEST(Graph, Hashtags) {
  struct Case {
    const char* text;
    std::vector<std::string> tags;
  };
  // A hash opens a tag only at the start of the text, after white space or after "(", and a letter
  // must follow: "word#no", "#1no" and "# Heading" give nothing. The tag stops at the first
  // character it cannot hold, so "#a.b" gives "a".
  for (const Case& c : {
           Case{"#Start of text", {"start"}},
           Case{"a #Tag, b\t#two\n#three (#paren)", {"tag", "two", "three", "paren"}},
           Case{"word#no 1#no #1no", {}},
           Case{"https://x.org/page#frag", {}},
           Case{"# Heading\n## Sub", {}},
           Case{"#nested/tag-name_2! #a.b", {"nested/tag-name_2", "a"}},
       }) {
    EXPECT_EQ(hashtags(c.text), c.tags) << c.text;
  }
}

static std::map<std::string, std::uint32_t> degrees_of(const VaultGraph& graph) {
  std::map<std::string, std::uint32_t> degrees;
  for (const GraphNode& node : graph.nodes) {
    // The kind is part of the key, so a note and a tag with the same label would not overwrite
    // each other.
    degrees[node.label + "/" + std::string(node_kind_name(node.kind))] = node.degree;
  }
  return degrees;
}

TEST(Graph, NodesLinksAndDegrees) {
  TempFolder dir;
  // Only two links leave this note. The two spellings of beta merge into one, the link to itself
  // is dropped, and "missing" and "beta.md" match no note id.
  dir.write("Alpha.md", "[[beta|B]] and [[Beta#s]] and [[alpha]] and [[missing]] and [[beta.md]] #Idea");
  dir.write("sub/Beta.md", "back to [[ALPHA]] #idea #idea (#other)");
  // An encrypted note gives no links or tags of its own, yet it has a node and Gamma can link to
  // it.
  dir.write("Locked.md", "ORLUMI-ENC:v3n:[[alpha]] #idea");
  dir.write("Gamma.md", "to [[locked]]");
  auto graph = get_vault_graph(dir.path());
  ASSERT_TRUE(graph) << graph.error();

  // Entries with equal keys keep their insertion order in a multimap, so this also checks the
  // order of links within each source, but not the order of the sources.
  std::multimap<std::string, std::string> links;
  for (const GraphLink& link : graph->links) {
    links.emplace(link.source, link.target);
  }
  EXPECT_EQ(links, (std::multimap<std::string, std::string>{{"alpha", "beta"},
                                                            {"alpha", "#idea"},
                                                            {"beta", "alpha"},
                                                            {"beta", "#idea"},
                                                            {"beta", "#other"},
                                                            {"gamma", "locked"}}));
  // Degrees count links in both directions: Beta has three going out and one coming in from Alpha,
  // which makes 4.
  EXPECT_EQ(degrees_of(*graph), (std::map<std::string, std::uint32_t>{{"Alpha/note", 3},
                                                                      {"Beta/note", 4},
                                                                      {"Locked/note", 1},
                                                                      {"Gamma/note", 1},
                                                                      {"#idea/tag", 2},
                                                                      {"#other/tag", 1}}));
  for (const GraphNode& node : graph->nodes) {
    if (node.kind == NodeKind::tag) {
      EXPECT_EQ(node.id, node.label);
      EXPECT_EQ(node.rel, "");
    } else if (node.label == "Beta") {
      EXPECT_EQ(node.id, "beta");
      EXPECT_EQ(node.rel, "sub/Beta.md");
    }
  }
}

TEST(Graph, OrderFollowsTheNotesAndTheirText) {
  TempFolder dir;
  dir.write("one.md", "#b [[two]] #a");
  dir.write("two.md", "");
  auto graph = get_vault_graph(dir.path());
  ASSERT_TRUE(graph);
  // Each note's node is followed by the tag nodes it uses first; wiki links come before tags.
  std::vector<std::string> ids;
  for (const GraphNode& node : graph->nodes) {
    ids.push_back(node.id);
  }
  const std::vector<std::string> one_first{"one", "#b", "#a", "two"};
  const std::vector<std::string> two_first{"two", "one", "#b", "#a"};
  EXPECT_EQ(ids, ids.front() == "one" ? one_first : two_first);
  ASSERT_EQ(graph->links.size(), 3U);
  EXPECT_EQ(graph->links[0].target, "two");
  EXPECT_EQ(graph->links[1].target, "#b");
  EXPECT_EQ(graph->links[2].target, "#a");
}

TEST(Graph, SameNamesShareAnIdAndAnEmptyFolderHasNoNodes) {
  TempFolder dir;
  dir.write("a/Note.md", "[[note]]");
  dir.write("b/note.md", "");
  dir.write("c.md", "[[NOTE]]");
  auto graph = get_vault_graph(dir.path());
  ASSERT_TRUE(graph);
  ASSERT_EQ(graph->links.size(), 1U);  // the link between the two "note"s is a link to itself
  for (const GraphNode& node : graph->nodes) {
    EXPECT_EQ(node.degree, 1U) << node.label;  // both "note" nodes show the degree of their id
  }
  TempFolder empty;
  auto nothing = get_vault_graph(empty.path());
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->nodes.empty());
  EXPECT_TRUE(nothing->links.empty());
}

}  // namespace orlumi::workspace
