// The commands the editor calls while the user types: analyze (with the JSON
// the interface receives), render_fragment and render_html, on a note of
// 100 KB and one of 1 MB. Throughput in MB/s; the cost must grow linearly, so
// the 1 MB note may cost at most about ten times the 100 KB one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "../core/corpus.hpp"
#include "orlumi/core/json.hpp"
#include "orlumi/workspace/analyze.hpp"
#include "orlumi/workspace/json_records.hpp"
#include "orlumi/workspace/render.hpp"

namespace {

const std::string& note_of(std::int64_t kilobytes) {
  static const std::string small = orlumi::bench::generated_corpus(100 * 1024);
  static const std::string large = orlumi::bench::generated_corpus(1024 * 1024);
  return kilobytes <= 100 ? small : large;
}

void analyze_command(const std::string& note) {
  benchmark::DoNotOptimize(orlumi::workspace::to_json_text(orlumi::workspace::analyze(note)));
}

void render_fragment_command(const std::string& note) {
  benchmark::DoNotOptimize(orlumi::workspace::render_fragment(note));
}

void render_html_command(const std::string& note) { benchmark::DoNotOptimize(orlumi::workspace::render_html(note)); }

void run(benchmark::State& state, void (*command)(const std::string&)) {
  const std::string& note = note_of(state.range(0));
  for (auto _ : state) {
    command(note);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(note.size()));
}

BENCHMARK_CAPTURE(run, analyze, analyze_command)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, render_fragment, render_fragment_command)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, render_html, render_html_command)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

double best_seconds(void (*command)(const std::string&), const std::string& note) {
  double best = 1e300;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    command(note);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  orlumi::bench::keep_freed_memory();
  const std::pair<const char*, void (*)(const std::string&)> commands[] = {
      {"analyze", analyze_command}, {"render_fragment", render_fragment_command}, {"render_html", render_html_command}};
  // The first runs fault in the memory the later ones reuse; measure the steady state.
  for (int round = 0; round < 3; ++round) {
    for (const auto& [name, command] : commands) {
      command(note_of(1024));
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, command] : commands) {
    const double ratio = best_seconds(command, note_of(1024)) / best_seconds(command, note_of(100));
    std::printf("%-16s cost of 1 MB / cost of 100 KB: %.1f (linear: about 10)\n", name, ratio);
  }
  return 0;
}
