// Decoding a byte-array argument: a 5 MB WAV arrives as about 20 MB of JSON.
// The decode (JSON text to bytes, validated) must stay within 3x of parsing
// the same text with the JSON library alone.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "orlumi/commands/args.hpp"
#include "orlumi/commands/request.hpp"

namespace {

const std::string& payload() {
  static const std::string text = [] {
    std::mt19937 random(7);
    std::string out = R"({"cmd":"write_bytes","args":{"bytes":[)";
    while (out.size() < 20'000'000) {
      out += std::to_string(random() % 256);
      out += ',';
    }
    out += "0]}}";
    return out;
  }();
  return text;
}

void parse_only(benchmark::State& state) {
  for (auto _ : state) {
    auto value = orlumi::json::parse(payload());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload().size()));
}

void parse_and_decode(benchmark::State& state) {
  for (auto _ : state) {
    auto value = orlumi::commands::parse_request(payload());
    const orlumi::commands::Args args("write_bytes", &(*value)["args"]);
    auto bytes = args.bytes("bytes");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload().size()));
}

}  // namespace

BENCHMARK(parse_only)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_and_decode)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
