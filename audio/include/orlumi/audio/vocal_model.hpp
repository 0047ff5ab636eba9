#pragma once
// The user's network, run by ONNX Runtime on the CPU: it takes the magnitude
// spectrogram "mag" and predicts the magnitudes of the voice, "vocal_mag".

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::audio {

/// A failure of the separation, and how the command reports it.
struct SeparationError {
  enum class Kind {
    separation,  ///< answered as "separation failed: " + message
    task,        ///< the work could not run to its end: "separation task failed to run: " + message
  };
  Kind kind = Kind::separation;
  std::string message;
};

/// Where the program finds libonnxruntime.so.1, fixed when it was built;
/// empty in a build made without it.
std::string onnx_runtime_library();

/// Runs the model at `model_path` with the input "mag" (32-bit floats of shape
/// [1, 2, kBins, frames] over `magnitudes`) and answers the first
/// 2 * kBins * frames values of its output "vocal_mag".
/// Errors: the runtime's library cannot be loaded ("ONNX Runtime is not
/// available: ..."); the model cannot be loaded or run, or its output is not a
/// tensor of 32-bit floats ("ONNX inference failed"); the model has no output
/// "vocal_mag" or the output holds too few values (Kind::task).
Expected<std::vector<float>, SeparationError> run_vocal_model(const std::string& runtime_library,
                                                               const std::string& model_path,
                                                               std::span<float> magnitudes, std::size_t frames);

}  // namespace orlumi::audio
