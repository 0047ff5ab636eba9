/*
 * Extracts the voice from a recording. separate_wav_file reads and checks a WAV file, reduces it
 * to two channels, hands them to separate_channels and writes the result; separate_channels
 * computes the spectrogram, has the model estimate the vocal magnitudes and rebuilds the voice
 * from both.
 */
#include "orlumi/audio/separation.hpp"

#include "orlumi/audio/wav.hpp"

namespace orlumi::audio {

// Builds the errors of kind separation; the one error of kind task made in this file is written
// out where it occurs.
static Unexpected<SeparationError> failed(std::string message) {
  return unexpected(SeparationError{SeparationError::Kind::separation, std::move(message)});
}

Expected<StereoSamples, SeparationError> separate_channels(const std::string& model_path, std::span<const float> left,
                                                           std::span<const float> right,
                                                           const std::string& runtime_library) {
  // analyse only asserts equal lengths and at least one full frame, so both conditions become
  // reported errors before it is called.
  if (left.size() != right.size()) {
    return failed("channel length mismatch: " + std::to_string(left.size()) + " vs " + std::to_string(right.size()));
  }
  if (left.size() < kFrameLength) {
    return failed("input too short (" + std::to_string(left.size()) + " samples < " + std::to_string(kFrameLength) +
                  ")");
  }
  // Kept whole past the model run: extract_voice divides the vocal magnitudes by these to get its
  // mask. It is not const because the model's input tensor is laid directly over the magnitudes.
  StereoSpectrogram spectrogram = analyse(left, right);
  ORLUMI_TRY(vocal, run_vocal_model(runtime_library, model_path, spectrogram.magnitudes, spectrogram.frames));
  return extract_voice(left, right, spectrogram, vocal);
}

// The first two channels of interleaved frames; a single channel is used twice.
static StereoSamples first_two_channels(const WavAudio& audio) {
  const std::size_t frames = audio.frames();
  // Offset of the right sample within a frame. Frame 3 of a stereo file reads samples 6 and 7, of
  // a six-channel file 18 and 19, and of a mono file sample 3 twice.
  const std::size_t second = audio.channels > 1 ? 1 : 0;
  StereoSamples channels;
  channels.left.resize(frames);
  channels.right.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    channels.left[i] = audio.samples[i * audio.channels];
    channels.right[i] = audio.samples[i * audio.channels + second];
  }
  return channels;
}

Expected<void, SeparationError> separate_wav_file(const std::string& model_path, const std::string& input_path,
                                                  const std::string& output_path, const std::string& runtime_library) {
  // Declared outside the block so that the decoded file, with all its channels, is freed before
  // the model runs.
  StereoSamples input;
  {
    auto audio = read_wav(input_path);
    if (!audio) {
      switch (audio.error().kind) {
        case WavError::Kind::invalid:
          return failed("open " + input_path);
        case WavError::Kind::truncated:
          return unexpected(SeparationError{SeparationError::Kind::task, audio.error().message});
      }
    }
    // No resampling happens here; any other rate is refused.
    if (audio->sample_rate != kSeparationRate) {
      return failed("expected " + std::to_string(kSeparationRate) + " Hz input, got " +
                    std::to_string(audio->sample_rate) + " (resample upstream)");
    }
    input = first_two_channels(*audio);
  }
  ORLUMI_TRY(voice, separate_channels(model_path, input.left, input.right, runtime_library));
  // The voice has buffers of its own, so the input channels are given up before the file is
  // written.
  input = {};
  auto written = write_wav_stereo16(output_path, voice.left, voice.right, kSeparationRate);
  if (!written) {
    return failed(std::move(written).error());
  }
  return {};
}

}  // namespace orlumi::audio
