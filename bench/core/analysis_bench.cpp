// Parse + outline + diagnostics over generated corpora of 1 MB and 10 MB: the
// bytes-per-second figures of the two sizes should match (linear cost).
#include <benchmark/benchmark.h>

#include "corpus.hpp"
#include "orlumi/core/analysis.hpp"
#include "orlumi/core/diagnostics.hpp"
#include "orlumi/core/document.hpp"

static void BM_ParseOutlineDiagnostics(benchmark::State& state) {
  const std::string corpus = orlumi::bench::generated_corpus(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    const auto document = orlumi::core::Document::parse(corpus);
    auto outline = document.outline();
    auto diagnostics = document.diagnostics();
    benchmark::DoNotOptimize(outline.data());
    benchmark::DoNotOptimize(diagnostics.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(corpus.size()));
}
BENCHMARK(BM_ParseOutlineDiagnostics)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  orlumi::bench::keep_freed_memory();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
