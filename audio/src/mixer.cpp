#include "orlumi/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace orlumi::audio {

void mix_sinks(std::vector<Sink>& sinks, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0F);
  for (Sink& sink : sinks) {
    const std::size_t count = std::min(out.size(), sink.samples.size() - std::min(sink.position, sink.samples.size()));
    const float* from = sink.samples.data() + sink.position;
    for (std::size_t i = 0; i < count; ++i) {
      out[i] += from[i];
    }
    sink.position += count;
  }
  // A float clip may carry NaN; the device's own conversion must never see one.
  for (float& sample : out) {
    sample = std::isnan(sample) ? 0.0F : std::clamp(sample, -1.0F, 1.0F);
  }
}

}  // namespace orlumi::audio
