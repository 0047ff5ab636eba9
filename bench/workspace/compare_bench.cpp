// Listing and searching a generated workspace of 5,000 notes, side by side
// with the tools that bound them: `cat` reading every note's bytes (the I/O
// floor of the listing) and single-threaded ripgrep counting a word (the
// search). Each is one process run (the library calls in this process), the
// page cache warm; the best of several runs is reported with the ratios.
//
// `cat` maps a fresh buffer for every file it reads, and where page faults
// are dear (virtual machines) that dominates its time; a plain loop that
// opens and reads every note in this process is shown as a second floor.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "orlumi/workspace/listing.hpp"
#include "orlumi/workspace/search.hpp"
#include "workspace_corpus.hpp"

extern char** environ;

namespace {

constexpr std::uint32_t kNotes = 5000;
constexpr int kRuns = 7;

double best_ms(const std::function<void()>& run) {
  run();  // warms the page cache and the allocator
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Runs a program with its output discarded; false when it cannot be started.
bool run_quietly(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    return false;
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status);
}

void report(const char* ours, double ours_ms, const char* theirs, double theirs_ms) {
  std::printf("%-14s %8.1f ms   %-24s %8.1f ms   ratio %.2f (goal <= 2)\n", ours, ours_ms, theirs, theirs_ms,
              ours_ms / theirs_ms);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/orlumi-bench-workspace-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  const std::size_t bytes = orlumi::bench::write_workspace(root, kNotes);

  std::vector<std::string> cat{"cat"};
  std::size_t listed = 0;
  if (auto notes = orlumi::workspace::walk_notes(root, orlumi::workspace::kListingLimit)) {
    for (const auto& note : *notes) {
      cat.push_back(note.path);
    }
  }
  std::string buffer;
  const auto read_every_note = [&] {
    for (std::size_t i = 1; i < cat.size(); ++i) {
      const int fd = ::open(cat[i].c_str(), O_RDONLY | O_CLOEXEC);
      buffer.resize(1 << 16);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  };
  std::size_t hits = 0;
  const double list_ms = best_ms([&] { listed = orlumi::workspace::list_vault(root)->size(); });
  const double cat_ms = best_ms([&] { run_quietly(cat); });
  const double read_ms = best_ms(read_every_note);
  const double search_ms = best_ms([&] { hits = orlumi::workspace::search_vault(root, orlumi::bench::kRareWord)->size(); });
  const bool have_rg = run_quietly({"rg", "--version"});
  const double rg_ms =
      have_rg ? best_ms([&] { run_quietly({"rg", "-j1", "-i", "-F", "-c", orlumi::bench::kRareWord, root}); }) : 0;

  std::printf("workspace: %zu notes, %.1f MB; best of %d warm runs\n", listed,
              static_cast<double>(bytes) / 1e6, kRuns);
  report("list_vault", list_ms, "cat (every note)", cat_ms);
  report("list_vault", list_ms, "open+read (every note)", read_ms);
  std::printf("search_vault found %zu notes\n", hits);
  if (have_rg) {
    report("search_vault", search_ms, "rg -j1 -i -F -c", rg_ms);
  } else {
    std::printf("search_vault   %8.1f ms   (ripgrep not installed: no ratio)\n", search_ms);
  }
  std::filesystem::remove_all(root);
  return 0;
}
