// Vocal separation of a 60 s stereo recording with an identity network: the
// time spent outside the model (transform, mask, inverse) as a real-time
// factor, which should stay below 0.05 on one core so that the network
// dominates; and the whole separation for comparison.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "orlumi/audio/separation.hpp"

namespace {

using namespace orlumi::audio;

constexpr double kSeconds = 60.0;
constexpr std::size_t kSamples = static_cast<std::size_t>(kSeconds * 44100);

// A singer-like tone with vibrato over a noisy accompaniment.
const StereoSamples& recording() {
  static const StereoSamples samples = [] {
    StereoSamples made;
    made.left.resize(kSamples);
    made.right.resize(kSamples);
    std::mt19937 generator(11);
    std::normal_distribution<float> hiss(0.0F, 0.05F);
    for (std::size_t i = 0; i < kSamples; ++i) {
      const double t = static_cast<double>(i) / 44100.0;
      const double voice = 0.3 * std::sin(2 * M_PI * 220.0 * t + 0.8 * std::sin(2 * M_PI * 5.5 * t));
      made.left[i] = static_cast<float>(voice + 0.2 * std::sin(2 * M_PI * 110.0 * t)) + hiss(generator);
      made.right[i] = static_cast<float>(voice + 0.2 * std::sin(2 * M_PI * 165.0 * t)) + hiss(generator);
    }
    return made;
  }();
  return samples;
}

const std::string& identity_model() {
  static const std::string path = [] {
    const auto folder = std::filesystem::temp_directory_path() / "orlumi-bench-models";
    const std::string command = std::string(ORLUMI_SYSTEM_PYTHON) + " " + ORLUMI_SOURCE_DIR +
                                "/audio/tests/make_models.py " + folder.string();
    if (std::system(command.c_str()) != 0) {
      return std::string();
    }
    return (folder / "identity.onnx").string();
  }();
  return path;
}

void set_real_time_factor(benchmark::State& state) {
  // Seconds per iteration divided by the recording's length.
  state.counters["real_time_factor"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OutsideTheModel(benchmark::State& state) {
  const StereoSamples& input = recording();
  for (auto _ : state) {
    const StereoSpectrogram spectrogram = analyse(input.left, input.right);
    state.PauseTiming();
    const std::vector<float> vocal = spectrogram.magnitudes;  // what the identity network answers
    state.ResumeTiming();
    StereoSamples voice = extract_voice(input.left, input.right, spectrogram, vocal);
    benchmark::DoNotOptimize(voice.left.data());
  }
  set_real_time_factor(state);
}
BENCHMARK(BM_OutsideTheModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WholeSeparationWithIdentityModel(benchmark::State& state) {
  const StereoSamples& input = recording();
  if (identity_model().empty() || onnx_runtime_library().empty()) {
    state.SkipWithError("no identity model or no ONNX Runtime");
    return;
  }
  for (auto _ : state) {
    auto voice = separate_channels(identity_model(), input.left, input.right);
    if (!voice) {
      state.SkipWithError(voice.error().message.c_str());
      return;
    }
    benchmark::DoNotOptimize(voice->left.data());
  }
  set_real_time_factor(state);
}
BENCHMARK(BM_WholeSeparationWithIdentityModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
