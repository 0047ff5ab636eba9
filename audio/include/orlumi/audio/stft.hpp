#pragma once
// The short-time Fourier transform of the vocal separation: the magnitude
// spectrogram handed to the network, the ratio mask built from its answer,
// and the overlap-add back to samples.

#include <cstddef>
#include <span>
#include <vector>

namespace orlumi::audio {

/// Transform size and periodic Hann window length.
inline constexpr std::size_t kFrameLength = 4096;
/// Distance between frames.
inline constexpr std::size_t kHop = 1024;
/// Bins per frame, 0..kFrameLength/2.
inline constexpr std::size_t kBins = kFrameLength / 2 + 1;
/// Mirrored samples added at each end of a channel.
inline constexpr std::size_t kPadding = kFrameLength / 2;

/// Number of frames for `samples` samples per channel: samples / kHop + 1.
constexpr std::size_t frame_count(std::size_t samples) { return samples / kHop + 1; }

/// Two channels of equal length, left and right.
struct StereoSamples {
  std::vector<float> left;
  std::vector<float> right;
};

/// The magnitude spectrogram of a stereo recording.
struct StereoSpectrogram {
  /// Samples per channel (n).
  std::size_t samples = 0;
  /// Frames per channel (T).
  std::size_t frames = 0;
  /// |X| of each bin, laid out [channel][bin][frame]: the network's input
  /// tensor of shape [1, 2, kBins, frames], row-major.
  std::vector<float> magnitudes;
};

/// Transforms both channels (equal lengths, at least kFrameLength samples
/// each): mirrored padding without the edge sample, periodic Hann window,
/// unnormalised real FFT; keeps the magnitudes.
StereoSpectrogram analyse(std::span<const float> left, std::span<const float> right);

/// The voice: every frame of the channels that `spectrogram` was made from is
/// transformed again, each bin scaled by vocal / (|X| + 1e-8) clamped to
/// [0, 1] (NaN stays NaN), then inverse-transformed without normalisation,
/// scaled by 1/kFrameLength, windowed and overlap-added, divided by the
/// summed squared window, and the padding cut off. `vocal` is in the layout of
/// `magnitudes` and holds at least as many values. Transforming again instead
/// of keeping the complex spectra halves the memory a long recording needs.
StereoSamples extract_voice(std::span<const float> left, std::span<const float> right,
                            const StereoSpectrogram& spectrogram, std::span<const float> vocal);

}  // namespace orlumi::audio
