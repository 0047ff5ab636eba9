// The vault's listing and search against the same notes as plain files: 2,000
// notes, about 10 MB. Every vault call decrypts every blob; the goal is at
// most 2x the time of the workspace's own listing and search.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "orlumi/vault/vault.hpp"
#include "orlumi/workspace/listing.hpp"
#include "orlumi/workspace/search.hpp"

namespace {

using namespace orlumi;

// Writes one generated set of notes twice under a temporary folder, as plain files and through a
// vault, then times listing and search on both. All benchmarks share the one corpus, which main
// builds before the first timing. After the registered benchmarks, main measures each pair again
// by hand to print the vault's time as a multiple of the plain one.
constexpr int kNotes = 2000;

struct Corpus {
  std::string root;
  // Optional because the vault can be opened only once the constructor has made the root folder.
  std::optional<vault::Vault> vault;

  Corpus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orlumi-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    vault = vault::Vault::from_dek(root, vault::crypto::random_key());
    // The fixed seed and the plain modulo, with no library distribution, give the same text on
    // every run; the 9 below is the length of this word list.
    std::mt19937 random(11);
    const char* words[] = {"raga", "tala", "swara", "gamaka", "note", "practice", "melody", "rhythm", "drone"};
    for (int i = 0; i < kNotes; ++i) {
      std::string text = "---\ntags: [music, n" + std::to_string(i % 50) + "]\n---\n# Note " + std::to_string(i) + "\n\n";
      if (i % 100 == 0) {
        text += "Tuned to the Tanpura drone.\n";  // the search finds 20 notes, below any hit limit
      }
      // Whole lines of 12 words are added, at most 109 bytes each, so a note ends between 5,000
      // and 5,108 bytes.
      while (text.size() < 5000) {
        for (int w = 0; w < 12; ++w) {
          text += words[random() % 9];
          text += ' ';
        }
        text += '\n';
      }
      // Both copies use the same relative path, 100 notes to a folder: note 45 is
      // folder5/note45.md.
      const std::string rel = "folder" + std::to_string(i % 20) + "/note" + std::to_string(i) + ".md";
      std::filesystem::create_directories(root + "/plain/folder" + std::to_string(i % 20));
      std::ofstream(root + "/plain/" + rel) << text;
      (void)vault->save(rel, text);
    }
  }
  // Removes both copies; for the static instance this runs at normal program exit.
  ~Corpus() { std::filesystem::remove_all(root); }
};

Corpus& corpus() {
  static Corpus instance;
  return instance;
}

void plain_list(benchmark::State& state) {
  for (auto _ : state) {
    auto entries = workspace::list_vault(corpus().root + "/plain");
    benchmark::DoNotOptimize(entries);
  }
}

void vault_list(benchmark::State& state) {
  for (auto _ : state) {
    auto entries = corpus().vault->list();
    benchmark::DoNotOptimize(entries);
  }
}

void plain_search(benchmark::State& state) {
  for (auto _ : state) {
    auto hits = workspace::search_vault(corpus().root + "/plain", "tanpura drone");
    benchmark::DoNotOptimize(hits);
  }
}

void vault_search(benchmark::State& state) {
  for (auto _ : state) {
    auto hits = corpus().vault->search("tanpura drone");
    benchmark::DoNotOptimize(hits);
  }
}

// Mean time of a call over about two seconds: 41 rounds in 2.05 s give 0.05 s. A call longer than
// that is timed once, after the warm-up.
double seconds_per_call(const std::function<void()>& call) {
  call();  // warm the page cache
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    call();
    ++rounds;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / rounds;
}

}  // namespace

BENCHMARK(plain_list)->Unit(benchmark::kMillisecond);
BENCHMARK(vault_list)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_search)->Unit(benchmark::kMillisecond);
BENCHMARK(vault_search)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  corpus();  // written before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::string plain = corpus().root + "/plain";
  // Each side warms up its own files, so the order in which the two operands are evaluated does
  // not matter. 30 ms against 20 ms gives 1.50x.
  const double list_ratio = seconds_per_call([&] { (void)corpus().vault->list(); }) /
                            seconds_per_call([&] { (void)workspace::list_vault(plain); });
  const double search_ratio = seconds_per_call([&] { (void)corpus().vault->search("tanpura drone"); }) /
                              seconds_per_call([&] { (void)workspace::search_vault(plain, "tanpura drone"); });
  std::printf("vault/plain over %d notes: list %.2fx, search %.2fx (goal: at most 2x)\n", kNotes, list_ratio,
              search_ratio);
  return 0;
}
