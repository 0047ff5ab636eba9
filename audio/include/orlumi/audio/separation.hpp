#pragma once
// Separation of the singing voice from a 44.1 kHz recording: a short-time
// Fourier transform of each channel, the user's network predicting the
// voice's magnitudes, a ratio mask, and the inverse transform.

#include <span>
#include <string>

#include "orlumi/audio/stft.hpp"
#include "orlumi/audio/vocal_model.hpp"
#include "orlumi/core/expected.hpp"

namespace orlumi::audio {

/// The only input rate the separation takes.
inline constexpr std::uint32_t kSeparationRate = 44100;

/// Separates the voice of two equally long channels of at least kFrameLength
/// samples with the model at `model_path`; each voice channel has the input's length.
/// Errors besides those of run_vocal_model: "channel length mismatch: L vs R",
/// "input too short (N samples < 4096)".
Expected<StereoSamples, SeparationError> separate_channels(const std::string& model_path, std::span<const float> left,
                                                           std::span<const float> right,
                                                           const std::string& runtime_library = onnx_runtime_library());

/// Reads the WAV file at `input_path`, separates its first two channels (a
/// mono file counts as two equal ones) and writes the voice to `output_path`
/// as a 16-bit stereo WAV at 44,100 Hz, replacing any file there.
/// Errors besides those of separate_channels: "open PATH" for an input that is
/// missing or not a WAV file the reader accepts; "expected 44100 Hz input, got
/// RATE (resample upstream)"; the file error's text for the output; a data
/// chunk shorter than its header says fails as Kind::task. Nothing is written
/// unless the separation succeeded.
Expected<void, SeparationError> separate_wav_file(const std::string& model_path, const std::string& input_path,
                                                  const std::string& output_path,
                                                  const std::string& runtime_library = onnx_runtime_library());

}  // namespace orlumi::audio
