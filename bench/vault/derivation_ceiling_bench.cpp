// The worst key derivations a stored envelope or manifest may still ask for:
// the corners of the ceiling (most memory, most passes, most lanes, and the
// most passes times lanes with the least memory). Each must stay within
// about 5 s, so a crafted file cannot freeze the program, and the corners of
// passes times lanes within those of memory times passes; the costs every new
// envelope and vault use are the first row, for scale.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "orlumi/vault/crypto.hpp"

namespace {

using namespace orlumi::vault;

void derive(benchmark::State& state) {
  const crypto::ArgonCosts costs{static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)),
                                 static_cast<std::uint32_t>(state.range(2))};
  const std::array<std::uint8_t, 16> salt{};
  for (auto _ : state) {
    auto key = crypto::derive_kek_argon2("passphrase", salt, costs);
    if (!key) {
      state.SkipWithError("refused");
      return;
    }
    benchmark::DoNotOptimize(key);
  }
}

constexpr auto kCeiling = crypto::kArgonCeiling;
constexpr std::int64_t kMostPassesMemory = static_cast<std::int64_t>(kCeiling.work / kCeiling.t);
constexpr std::int64_t kLanesAtMostPasses = kCeiling.passes_times_lanes / kCeiling.t;
constexpr std::int64_t kPassesAtMostLanes = kCeiling.passes_times_lanes / kCeiling.p;

}  // namespace

BENCHMARK(derive)
    ->ArgNames({"m", "t", "p"})
    ->Args({crypto::kDefaultArgonCosts.m, crypto::kDefaultArgonCosts.t, crypto::kDefaultArgonCosts.p})
    ->Args({kCeiling.m, static_cast<std::int64_t>(kCeiling.work / kCeiling.m), 1})
    ->Args({kCeiling.m, static_cast<std::int64_t>(kCeiling.work / kCeiling.m), kCeiling.p})
    ->Args({kMostPassesMemory, kCeiling.t, kLanesAtMostPasses})
    ->Args({8 * kLanesAtMostPasses, kCeiling.t, kLanesAtMostPasses})
    ->Args({8 * kCeiling.p, kPassesAtMostLanes, kCeiling.p})
    ->Args({8 * 8, 8, 8})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
