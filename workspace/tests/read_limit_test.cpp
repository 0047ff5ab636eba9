// One huge file named like a note cannot break a folder, against the real
// bridge: the walks treat a file beyond the read limit as unreadable (as they
// do a FIFO), and the reads by path refuse it with a clear error instead of
// trying to hold it in memory.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "orlumi/testing/bridge_client.hpp"
#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::workspace {
namespace {

using json::Json;
using testing_support::BridgeAnswer;
using testing_support::BridgeClient;
using testing_support::TempFolder;

std::string answered(const BridgeAnswer& answer) {
  return answer.ok ? json::to_text(answer.value) : "error: " + answer.error;
}

// A sparse file of `size` bytes: it takes no room on disk.
void make_sparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

TEST(ReadLimit, ASparseHugeNoteLeavesTheRestOfTheFolderIntact) {
  TempFolder dir;
  dir.write("a.md", "# First\nSome words [[huge]]\n- [ ] open\n");
  dir.write("c.md", "# Third\nMore words #tag\n- [x] done\n");
  make_sparse(dir.at("huge.md"), off_t{100} << 30);  // 100 GiB once failed every note with "std::bad_alloc"
  make_sparse(dir.at("just-over.md"), (off_t{256} << 20) + 1);
  BridgeClient bridge;

  const BridgeAnswer listed = bridge.call("list_vault", {{"root", dir.path()}});
  ASSERT_TRUE(listed.ok) << listed.error;
  ASSERT_EQ(listed.value.size(), 4U);
  struct Expected {
    std::string rel, title, excerpt;
    int done, total;
  };
  const Expected rows[] = {
      {"a.md", "First", "Some words [[huge]]", 0, 1},
      {"c.md", "Third", "More words tag", 1, 1},
      {"huge.md", "huge", "", 0, 0},
      {"just-over.md", "just-over", "", 0, 0},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Json& entry = listed.value[i];
    EXPECT_EQ(entry["rel"], rows[i].rel);
    EXPECT_EQ(entry["title"], rows[i].title) << rows[i].rel;
    EXPECT_EQ(entry["excerpt"], rows[i].excerpt) << rows[i].rel;
    EXPECT_EQ(entry["tasksDone"], rows[i].done) << rows[i].rel;
    EXPECT_EQ(entry["tasksTotal"], rows[i].total) << rows[i].rel;
    EXPECT_GT(entry["modified"].get<double>(), 0.0) << rows[i].rel;
  }

  const BridgeAnswer found = bridge.call("search_vault", {{"root", dir.path()}, {"query", "words"}});
  ASSERT_TRUE(found.ok) << found.error;
  EXPECT_EQ(found.value.size(), 2U);
  const BridgeAnswer graph = bridge.call("get_vault_graph", {{"root", dir.path()}});
  ASSERT_TRUE(graph.ok) << graph.error;
  // The notes come in the order the file system lists them (a tmpfs lists the newest first).
  std::set<std::string> links;
  for (const Json& link : graph.value["links"]) {
    links.insert(json::to_text(link));
  }
  EXPECT_EQ(links, (std::set<std::string>{R"({"source":"a","target":"huge"})", R"({"source":"c","target":"#tag"})"}));

  const std::string refused = "error: file too large to read (over 256 MiB)";
  for (const char* name : {"huge.md", "just-over.md"}) {
    EXPECT_EQ(answered(bridge.call("load_document", {{"path", dir.at(name)}})), refused) << name;
    EXPECT_EQ(answered(bridge.call("read_file_bytes", {{"path", dir.at(name)}})), refused) << name;
  }
  EXPECT_EQ(answered(bridge.call("load_document", {{"path", dir.at("a.md")}})),
            R"("# First\nSome words [[huge]]\n- [ ] open\n")");
}

}  // namespace
}  // namespace orlumi::workspace
