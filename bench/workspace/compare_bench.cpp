// Listing and searching workspaces side by side with what bounds them, on
// three workspaces: 5,000 generated notes, 5,000 notes of real Markdown (the
// gathered corpus cut into notes of about 3 KB) and 1,250 real notes four
// times as large.
//
// list_vault is the whole command in this process (the request parsed, the
// notes listed, the answer written as JSON text) against a plain loop in this
// process that opens and reads every note: the floor of any listing.
// The listing on one thread is printed beside it: what a machine with no
// core to spare would see.
// search_vault is a request to a running `orlumi-bridge --stdio` against
// single-threaded ripgrep (`rg -j1 -i -F -c`) run to its end: both are
// processes whose answers are read through a pipe. Each figure is the best of
// several warm runs.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/in_process_shell.hpp"
#include "../support/process.hpp"
#include "../support/real_corpus.hpp"
#include "orlumi/workspace/listing.hpp"
#include "orlumi/workspace/search.hpp"
#include "orlumi/workspace/walk.hpp"
#include "workspace_corpus.hpp"

namespace {

struct Workspace {
  const char* name;
  std::string query;
  std::uint32_t notes = 0;
  std::size_t note_bytes = 0;  ///< 0 for the generated workspace
  const char* list_goal = "<= 1.5";
};

void report(const char* ours, double ours_ms, const char* theirs, double theirs_ms, const char* goal) {
  std::printf("  %-22s %8.1f ms   %-26s %8.1f ms   ratio %5.2f (goal %s)\n", ours, ours_ms, theirs, theirs_ms,
              ours_ms / theirs_ms, goal);
}

// How many lines of a text are not empty: rg -c prints one line per matching file.
std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t feed = text.find('\n', at);
    lines += feed != at ? 1 : 0;
    at = feed == std::string_view::npos ? text.size() : feed + 1;
  }
  return lines;
}

void compare(const Workspace& workspace, orlumi::bench::InProcessShell& shell, orlumi::bench::BridgeProcess& bridge) {
  char pattern[] = "/tmp/orlumi-bench-workspace-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return;
  }
  const std::string root = pattern;
  struct Remove {
    std::string root;
    ~Remove() { std::filesystem::remove_all(root); }
  } remove{root};
  const std::size_t bytes =
      workspace.note_bytes == 0
          ? orlumi::bench::write_workspace(root, workspace.notes)
          : orlumi::bench::write_real_workspace(root, *orlumi::bench::real_corpus(), workspace.notes, workspace.note_bytes);
  std::printf("%s: %u notes, %.1f MB; best of 7 warm runs, each pair timed in turn\n", workspace.name,
              workspace.notes, static_cast<double>(bytes) / 1e6);

  std::vector<std::string> paths;
  if (auto notes = orlumi::workspace::walk_notes(root, orlumi::workspace::kListingLimit)) {
    for (const auto& note : *notes) {
      paths.push_back(note.path);
    }
  }
  std::vector<char> buffer(1 << 16);
  const auto read_every_note = [&] {
    for (const std::string& path : paths) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  };
  const std::string list_request = orlumi::bench::request_line("list_vault", "root", root);
  const auto listing = orlumi::bench::interleaved_best_ms({[&] { shell.serve(list_request); }, read_every_note});
  report("list_vault command", listing[0], "open+read every note", listing[1], workspace.list_goal);
  // The listing reads on the pool; with no core to spare it is as slow as on one thread.
  const double one_thread_list_ms = orlumi::bench::best_ms([&] { (void)orlumi::workspace::list_vault(root); });
  std::printf("  list_vault on one thread, in process: %.1f ms, %.2f x the read loop (for reference)\n",
              one_thread_list_ms, one_thread_list_ms / listing[1]);

  const std::string search_request = orlumi::json::to_text(orlumi::json::Json{
                                         {"id", 1},
                                         {"cmd", "search_vault"},
                                         {"args", {{"root", root}, {"query", workspace.query}}}}) +
                                     "\n";
  std::string_view answer;
  const std::vector<std::string> rg{"rg", "-j1", "-i", "-F", "-c", workspace.query, root};
  if (!orlumi::bench::run_program({"rg", "--version"})) {
    const double search_ms = orlumi::bench::best_ms([&] { bridge.ask(search_request, answer); });
    std::printf("  search_vault (bridge)  %8.1f ms   (ripgrep not installed: no ratio)\n", search_ms);
    return;
  }
  const auto searching = orlumi::bench::interleaved_best_ms(
      {[&] { bridge.ask(search_request, answer); }, [&] { orlumi::bench::run_program(rg); }});
  report("search_vault (bridge)", searching[0], "rg -j1 -i -F -c", searching[1], "<= 1.0");
  std::size_t one_thread_hits = 0;
  const double one_thread_ms = orlumi::bench::best_ms([&] {
    const auto found = orlumi::workspace::search_vault(root, workspace.query);
    one_thread_hits = found ? found->size() : 0;
  });
  std::printf("  search_vault on one thread, in process: %.1f ms, %zu notes (for reference)\n", one_thread_ms,
              one_thread_hits);
  const auto hits = orlumi::json::parse(answer);
  const std::size_t hit_count = hits && (*hits)["value"].is_array() ? (*hits)["value"].size() : 0;
  std::string counts;
  orlumi::bench::run_program(rg, &counts);
  std::printf("  \"%s\": search_vault found %zu notes, ripgrep %zu files\n", workspace.query.c_str(), hit_count,
              count_lines(counts));
}

}  // namespace

int main() {
  orlumi::bench::InProcessShell shell;
  orlumi::bench::BridgeProcess bridge(ORLUMI_BRIDGE_PATH);
  if (!bridge.started()) {
    std::printf("the bridge could not be started\n");
    return 1;
  }
  compare({"generated workspace", orlumi::bench::kRareWord, 5000, 0}, shell, bridge);
  if (orlumi::bench::real_corpus()) {
    compare({"real workspace", "symlink", 5000, 3000}, shell, bridge);
    // The listing has its goal on 5,000 notes; these few large ones show how it scales.
    compare({"real workspace, large notes", "symlink", 1250, 12000, "none, for reference"}, shell, bridge);
  }
  return 0;
}
