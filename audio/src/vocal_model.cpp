/*
 * Runs the vocal model on a stereo magnitude spectrogram through the ONNX Runtime C API.
 * run_vocal_model gets the shared runtime from load_runtime, opens a session for the model file,
 * lets has_output confirm the expected output, wraps the magnitudes in a tensor, runs the session
 * and copies the result out. The objects created on the way are held by a Handles, so an early
 * return releases what exists so far. Statuses go through succeeded, which turns them into a bool.
 */
#include "orlumi/audio/vocal_model.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "onnx_runtime.hpp"
#include "orlumi/audio/stft.hpp"

namespace orlumi::audio {

namespace {

// Both names must match those inside the model file. The output name is checked before the run,
// whereas a wrong input name shows up only as a failed run; the messages below spell the output
// name out again.
constexpr const char* kInputName = "mag";
constexpr const char* kOutputName = "vocal_mag";

// Every object one run creates, released in reverse order whatever happens.
struct Handles {
  const onnx::Api& api;
  // The pointers are filled through the API's out parameters. Null means not created yet, and the
  // destructor skips it.
  onnx::SessionOptions* options = nullptr;
  onnx::Session* session = nullptr;
  onnx::MemoryInfo* memory = nullptr;
  onnx::Value* input = nullptr;
  onnx::Value* output = nullptr;
  onnx::TensorTypeAndShapeInfo* output_info = nullptr;

  explicit Handles(const onnx::Api& entries) : api(entries) {}
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (output_info != nullptr) api.release_tensor_type_and_shape_info(output_info);
    if (output != nullptr) api.release_value(output);
    if (input != nullptr) api.release_value(input);
    if (memory != nullptr) api.release_memory_info(memory);
    if (session != nullptr) api.release_session(session);
    if (options != nullptr) api.release_session_options(options);
  }
};

}  // namespace

// The path is fixed at build time by the macro. Without it the result is empty, which open_runtime
// reports as a build that has no library.
std::string onnx_runtime_library() {
#ifdef ORLUMI_ONNXRUNTIME_LIBRARY
  return ORLUMI_ONNXRUNTIME_LIBRARY;
#else
  return {};
#endif
}

// True when the call succeeded; a failure's status is released unread, since
// its reason is not part of what the separation reports.
static bool succeeded(const onnx::Api& api, onnx::Status* status) {
  if (status == nullptr) {
    return true;
  }
  api.release_status(status);
  return false;
}

// Goes through the model's output names until one equals `wanted`. An error means the list could
// not be read, which differs from a readable list without the name.
static Expected<bool> has_output(const onnx::Api& api, const onnx::Session* session, const char* wanted) {
  onnx::Allocator* allocator = nullptr;  // the default allocator is never released
  std::size_t count = 0;
  if (!succeeded(api, api.get_allocator_with_default_options(&allocator)) ||
      !succeeded(api, api.session_get_output_count(session, &count))) {
    return unexpected("cannot list the model's outputs");
  }
  bool found = false;
  for (std::size_t index = 0; index < count && !found; ++index) {
    char* name = nullptr;
    if (!succeeded(api, api.session_get_output_name(session, index, allocator, &name))) {
      return unexpected("cannot list the model's outputs");
    }
    // Compared before the name is freed: the runtime allocates a new string for each index, and it
    // has to go back to the same allocator.
    found = std::strcmp(name, wanted) == 0;
    // The result is ignored, but the call still goes through succeeded so that a failure's status
    // is released.
    succeeded(api, api.allocator_free(allocator, name));
  }
  return found;
}

// The magnitudes are ordered by channel, then bin, then frame: the value of channel c, bin k,
// frame t is at (c * kBins + k) * frames + t. The result has the same order and size, which
// extract_voice relies on.
Expected<std::vector<float>, SeparationError> run_vocal_model(const std::string& runtime_library,
                                                               const std::string& model_path,
                                                               std::span<float> magnitudes, std::size_t frames) {
  auto loaded = onnx::load_runtime(runtime_library);
  if (!loaded) {
    return unexpected(SeparationError{SeparationError::Kind::separation, loaded.error()});
  }
  const onnx::Runtime& runtime = **loaded;
  const onnx::Api& api = runtime.api;
  // Covers the calls the runtime refuses, all with one message; task_failed is for a model that
  // loads but whose output is not what is needed here.
  const auto inference_failed = [] {
    return unexpected(SeparationError{SeparationError::Kind::separation, "ONNX inference failed"});
  };
  const auto task_failed = [](std::string message) {
    return unexpected(SeparationError{SeparationError::Kind::task, std::move(message)});
  };

  // No execution provider is chosen: the CPU runs the model, with the
  // runtime's own thread counts.
  Handles handles{api};
  // The || stops at the first failure, so no session is attempted without its options.
  if (!succeeded(api, api.create_session_options(&handles.options)) ||
      !succeeded(api, api.create_session(runtime.env, model_path.c_str(), handles.options, &handles.session))) {
    return inference_failed();
  }
  // Asked before the run, so that a model without this output gets a message of its own instead of
  // the general failure.
  auto named = has_output(api, handles.session, kOutputName);
  if (!named) {
    return inference_failed();
  }
  if (!*named) {
    return task_failed("the model has no output named \"vocal_mag\"");
  }

  // One batch, two channels, then bins and frames, matching the order of the magnitudes in memory.
  const std::array<std::int64_t, 4> shape{1, 2, static_cast<std::int64_t>(kBins), static_cast<std::int64_t>(frames)};
  // The tensor refers to the caller's magnitudes without copying them, so they must stay in place
  // until the run is over.
  if (!succeeded(api, api.create_cpu_memory_info(onnx::kArenaAllocator, onnx::kMemTypeDefault, &handles.memory)) ||
      !succeeded(api, api.create_tensor_with_data_as_ort_value(handles.memory, magnitudes.data(),
                                                               magnitudes.size_bytes(), shape.data(), shape.size(),
                                                               onnx::kElementFloat, &handles.input))) {
    return inference_failed();
  }
  const onnx::Value* inputs[] = {handles.input};
  // handles.output is null on entry, which tells the runtime to allocate the output itself; the
  // null run options mean the defaults.
  if (!succeeded(api, api.run(handles.session, nullptr, &kInputName, inputs, 1, &kOutputName, 1, &handles.output))) {
    return inference_failed();
  }

  int is_tensor = 0;
  int element_type = 0;
  std::size_t count = 0;
  void* data = nullptr;
  // The order matters: the type information exists only for a tensor, and the element type must be
  // known to be float before the data is read as such.
  if (!succeeded(api, api.is_tensor(handles.output, &is_tensor)) || is_tensor == 0 ||
      !succeeded(api, api.get_tensor_type_and_shape(handles.output, &handles.output_info)) ||
      !succeeded(api, api.get_tensor_element_type(handles.output_info, &element_type)) ||
      element_type != onnx::kElementFloat ||
      !succeeded(api, api.get_tensor_shape_element_count(handles.output_info, &count)) ||
      !succeeded(api, api.get_tensor_mutable_data(handles.output, &data))) {
    return inference_failed();
  }
  // Two channels of kBins by frames: 10 frames need 20 * kBins values. A larger output is accepted
  // and only its first `needed` values are used.
  const std::size_t needed = 2 * kBins * frames;
  if (count < needed) {
    return task_failed("the model's output \"vocal_mag\" holds " + std::to_string(count) + " values, " +
                       std::to_string(needed) + " needed");
  }
  const auto* values = static_cast<const float*>(data);
  // Copied because the data belongs to handles.output, which is released on return.
  return std::vector<float>(values, values + needed);
}

}  // namespace orlumi::audio
