#pragma once
// ONNX Runtime, opened at first use. The program declares only the few entries
// of the runtime's C API that it calls; the library itself comes from the
// onnxruntime-node package, which ships no C headers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "orlumi/core/expected.hpp"

namespace orlumi::audio::onnx {

// Opaque objects of the C API.
struct Env;
struct Status;
struct SessionOptions;
struct Session;
struct RunOptions;
struct MemoryInfo;
struct Value;
struct TensorTypeAndShapeInfo;
struct Allocator;

/// Element type codes of a tensor, as the C API numbers them.
inline constexpr int kElementFloat = 1;
/// The lowest logging severity, fatal: nothing below it is even formatted.
inline constexpr int kLoggingFatal = 4;
/// Allocator kind and memory type of a tensor over the program's own memory.
inline constexpr int kArenaAllocator = 1;
inline constexpr int kMemTypeDefault = 0;

/// Receives ONNX Runtime's log lines.
using LoggingFunction = void (*)(void* param, int severity, const char* category, const char* log_id,
                                 const char* code_location, const char* message);

/// The entries we call, read from the runtime's function table.
struct Api {
  const char* (*get_error_message)(const Status* status);
  Status* (*create_env_with_custom_logger)(LoggingFunction logging_function, void* logger_param, int severity,
                                           const char* log_id, Env** out);
  Status* (*create_session)(const Env* env, const char* model_path, const SessionOptions* options, Session** out);
  Status* (*run)(Session* session, const RunOptions* run_options, const char* const* input_names,
                 const Value* const* inputs, std::size_t input_count, const char* const* output_names,
                 std::size_t output_count, Value** outputs);
  Status* (*create_session_options)(SessionOptions** out);
  Status* (*session_get_output_count)(const Session* session, std::size_t* out);
  Status* (*session_get_output_name)(const Session* session, std::size_t index, Allocator* allocator, char** out);
  Status* (*create_tensor_with_data_as_ort_value)(const MemoryInfo* info, void* data, std::size_t data_bytes,
                                                  const std::int64_t* shape, std::size_t shape_length, int element_type,
                                                  Value** out);
  Status* (*is_tensor)(const Value* value, int* out);
  Status* (*get_tensor_mutable_data)(Value* value, void** out);
  Status* (*get_tensor_element_type)(const TensorTypeAndShapeInfo* info, int* out);
  Status* (*get_tensor_shape_element_count)(const TensorTypeAndShapeInfo* info, std::size_t* out);
  Status* (*get_tensor_type_and_shape)(const Value* value, TensorTypeAndShapeInfo** out);
  Status* (*create_cpu_memory_info)(int allocator_type, int mem_type, MemoryInfo** out);
  Status* (*allocator_free)(Allocator* allocator, void* pointer);
  Status* (*get_allocator_with_default_options)(Allocator** out);
  void (*release_status)(Status* status);
  void (*release_memory_info)(MemoryInfo* info);
  void (*release_session)(Session* session);
  void (*release_value)(Value* value);
  void (*release_tensor_type_and_shape_info)(TensorTypeAndShapeInfo* info);
  void (*release_session_options)(SessionOptions* options);
};

/// The loaded runtime and its process-wide environment, which is never released.
struct Runtime {
  Api api{};
  Env* env = nullptr;
};

/// Opens the library at `library_path` on first use and creates the
/// environment, whose log lines are all dropped; later calls with the same
/// path answer the same runtime (or the same failure). The error reads
/// "ONNX Runtime is not available: ...".
Expected<const Runtime*> load_runtime(const std::string& library_path);

}  // namespace orlumi::audio::onnx
