#pragma once
// The mixer of the output stream: every active sink sounds at once, summed.

#include <cstddef>
#include <span>
#include <vector>

namespace orlumi::audio {

/// One input of the mixer: a clip already in the output's format, played once
/// from the start at volume 1.0.
struct Sink {
  /// Interleaved samples in the output's channel count and rate.
  std::vector<float> samples;
  /// Samples already played.
  std::size_t position = 0;

  /// True once the clip has nothing left to play.
  bool finished() const { return position >= samples.size(); }
};

/// Fills `out` with the sum of every sink's next samples (silence where none
/// plays), clamped to [-1, 1] with NaN as silence, and advances each sink
/// past what it gave.
void mix_sinks(std::vector<Sink>& sinks, std::span<float> out);

}  // namespace orlumi::audio
