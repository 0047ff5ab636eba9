/*
 * Checks the transform against a slow direct computation, then the voice extraction against the
 * recording it started from. The extraction tests run analyse first, alter its magnitudes to stand
 * for a model's answer, and pass them to extract_voice with the same channels and spectrogram.
 * Magnitudes lie in one flat vector ordered by channel, then bin, then frame, and the tests index
 * it by hand.
 */
#include "orlumi/audio/stft.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

namespace orlumi::audio {

static std::vector<float> noise(std::size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> uniform(-0.8F, 0.8F);
  std::vector<float> out(n);
  for (float& sample : out) {
    sample = uniform(generator);
  }
  return out;
}

// One bin of one frame, straight from the definition, in double precision:
// mirrored padding without the edge sample, periodic Hann, unnormalised DFT.
static std::complex<double> reference_bin(const std::vector<float>& x, std::size_t t, std::size_t k) {
  // Signed, because positions before the first sample are negative until they are mirrored.
  const auto n = static_cast<std::ptrdiff_t>(x.size());
  std::complex<double> sum = 0;
  for (std::size_t i = 0; i < kFrameLength; ++i) {
    std::ptrdiff_t m = static_cast<std::ptrdiff_t>(t * kHop + i) - static_cast<std::ptrdiff_t>(kPadding);
    // With n = 10000, position -3 reads sample 3 and position 10000 reads 2 * 10000 - 2 - 10000 =
    // 9998, so neither edge sample is repeated.
    m = m < 0 ? -m : (m >= n ? 2 * n - 2 - m : m);
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFrameLength);
    const double angle = -2 * std::numbers::pi * static_cast<double>(k * i) / kFrameLength;
    sum += w * x[static_cast<std::size_t>(m)] * std::polar(1.0, angle);
  }
  return sum;
}

TEST(Stft, FrameCountIsSamplesOverHopPlusOne) {
  EXPECT_EQ(frame_count(4096), 5U);
  // 10000 / 1024 is 9 in whole hops, plus one gives 10; the partial hop adds no frame.
  EXPECT_EQ(frame_count(10000), 10U);
  EXPECT_EQ(frame_count(10240), 11U);
}

TEST(Stft, AnalyseMatchesTheDefinitionAtTheEdgesAndInside) {
  const std::size_t n = 10000;
  const auto left = noise(n, 1);
  const auto right = noise(n, 2);
  const StereoSpectrogram spectrogram = analyse(left, right);
  ASSERT_EQ(spectrogram.samples, n);
  ASSERT_EQ(spectrogram.frames, 10U);
  ASSERT_EQ(spectrogram.magnitudes.size(), 2U * kBins * 10U);

  for (const std::size_t channel : {0U, 1U}) {
    const auto& x = channel == 0 ? left : right;
    // Frames 0, 1, 8 and 9 reach past an end into the mirrored padding, while frame 5 lies wholly
    // inside. The bins below include the first and the last, 2048.
    for (const std::size_t t : {0U, 1U, 5U, 8U, 9U}) {
      for (const std::size_t k : {0U, 1U, 200U, 2047U, 2048U}) {
        const float magnitude = spectrogram.magnitudes[channel * kBins * 10 + k * 10 + t];
        EXPECT_NEAR(magnitude, std::abs(reference_bin(x, t, k)), 2e-3) << channel << " " << t << " " << k;
      }
    }
  }
}

TEST(Stft, TheMaskScalesTheVoiceBetweenSilenceAndTheWholeRecording) {
  // 12365 samples, not a whole number of hops, so the end of the recording must be rebuilt too.
  const std::size_t n = 4096 * 3 + 77;
  const auto left = noise(n, 3);
  const auto right = noise(n, 4);
  const StereoSpectrogram spectrogram = analyse(left, right);
  struct Row {
    const char* name;
    float vocal_scale;
    float expected_gain;
  };
  for (const Row& row : {Row{"as loud as the mix", 1.0F, 1.0F}, Row{"half", 0.5F, 0.5F},
                         Row{"far louder: the mask stops at 1", 1000.0F, 1.0F}, Row{"silent", 0.0F, 0.0F},
                         Row{"negative: the mask stops at 0", -3.0F, 0.0F}}) {
    std::vector<float> vocal = spectrogram.magnitudes;
    for (float& value : vocal) {
      value *= row.vocal_scale;
    }
    const StereoSamples voice = extract_voice(left, right, spectrogram, vocal);
    ASSERT_EQ(voice.left.size(), n) << row.name;
    ASSERT_EQ(voice.right.size(), n) << row.name;
    float worst = 0;
    for (std::size_t j = 0; j < n; ++j) {
      // Every sample of both channels counts, so an error at the edges cannot be averaged away.
      worst = std::max({worst, std::abs(voice.left[j] - row.expected_gain * left[j]),
                        std::abs(voice.right[j] - row.expected_gain * right[j])});
    }
    EXPECT_LT(worst, 1e-5F) << row.name;
  }
}

TEST(Stft, ANaNVoiceStaysNaNWhereItSounds) {
  const std::size_t n = 8192;
  const auto left = noise(n, 5);
  const auto right = noise(n, 6);
  const StereoSpectrogram spectrogram = analyse(left, right);
  std::vector<float> vocal = spectrogram.magnitudes;
  const std::size_t frames = spectrogram.frames;
  // Skips the whole left channel, then 100 bins of one value per frame.
  vocal[kBins * frames + 100 * frames + 4] = std::numeric_limits<float>::quiet_NaN();  // right channel, frame 4
  const StereoSamples voice = extract_voice(left, right, spectrogram, vocal);
  EXPECT_NEAR(voice.left[4 * kHop], left[4 * kHop], 1e-5);
  // The extraction passes NaN on; it becomes silence only in to_pcm16, when the samples are
  // written.
  EXPECT_TRUE(std::isnan(voice.right[4 * kHop]));
  // Frame 4 spans samples 2048 to 6143, and this reads sample 8191.
  EXPECT_NEAR(voice.right[n - 1], right[n - 1], 1e-5);  // frames that do not overlap frame 4
}

}  // namespace orlumi::audio
