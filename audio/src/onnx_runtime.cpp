/*
 * Opens an ONNX Runtime library with dlopen, copies the needed function pointers out of its C API
 * table and creates an environment for it. load_runtime looks the path up under a mutex and calls
 * open_runtime only for a new one; open_runtime obtains the table, and read_table fills an Api
 * slot by slot through take. The outcome, success or failure, stays in a map that is never
 * destroyed, so a returned pointer holds for the life of the process.
 */
#include "onnx_runtime.hpp"

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace orlumi::audio::onnx {

namespace {

// The C API hands out one table of function pointers; versions only ever
// append to it. Every entry called here belongs to the first version.
constexpr std::uint32_t kApiVersion = 1;

// Positions of the entries in the table.
enum class Entry : std::size_t {
  // Each value is a zero-based index into the table: release_status = 93 reads table[93]. Nothing
  // checks these at run time, and a wrong number would call some other function with the wrong
  // arguments.
  get_error_message = 2,
  create_env_with_custom_logger = 4,
  create_session = 7,
  run = 9,
  create_session_options = 10,
  session_get_output_count = 31,
  session_get_output_name = 37,
  create_tensor_with_data_as_ort_value = 49,
  is_tensor = 50,
  get_tensor_mutable_data = 51,
  get_tensor_element_type = 60,
  get_tensor_shape_element_count = 64,
  get_tensor_type_and_shape = 65,
  create_cpu_memory_info = 69,
  allocator_free = 76,
  get_allocator_with_default_options = 78,
  release_status = 93,
  release_memory_info = 94,
  release_session = 95,
  release_value = 96,
  release_tensor_type_and_shape_info = 99,
  release_session_options = 100,
};

using AnyFunction = void (*)();

// Laid out as the struct that OrtGetApiBase returns, so the order of the two pointers must not
// change, even though only get_api is called.
struct ApiBase {
  const void* (*get_api)(std::uint32_t version);
  const char* (*get_version_string)();
};

// Every runtime ever loaded, by library path. Never destroyed: the runtime
// and its environment live as long as the process.
struct Loaded {
  // Held while a library is being opened too, so two threads asking for a new path open it once;
  // requests for other paths wait meanwhile.
  std::mutex mutex;
  // A failure is stored like a success, so a path that could not be opened is not tried again in
  // this process.
  std::map<std::string, Expected<const Runtime*>, std::less<>> by_path;
};

// The static pointer is initialised once even when threads race, and since the object is never
// deleted, code still running at exit can use it.
Loaded& loaded() {
  static auto* everything = new Loaded;
  return *everything;
}

}  // namespace

// Function is deduced from the slot, so the cast follows the field's declaration in Api. The
// compiler cannot compare that signature with the real function; the two must be kept equal by
// hand.
template <typename Function>
static void take(const AnyFunction* table, Entry entry, Function& slot) {
  slot = reinterpret_cast<Function>(table[static_cast<std::size_t>(entry)]);
}

// A new entry needs a position in Entry, a field in Api and a line here. A field without its line
// stays null, because the Api starts value-initialised.
static Api read_table(const AnyFunction* table) {
  Api api{};
  take(table, Entry::get_error_message, api.get_error_message);
  take(table, Entry::create_env_with_custom_logger, api.create_env_with_custom_logger);
  take(table, Entry::create_session, api.create_session);
  take(table, Entry::run, api.run);
  take(table, Entry::create_session_options, api.create_session_options);
  take(table, Entry::session_get_output_count, api.session_get_output_count);
  take(table, Entry::session_get_output_name, api.session_get_output_name);
  take(table, Entry::create_tensor_with_data_as_ort_value, api.create_tensor_with_data_as_ort_value);
  take(table, Entry::is_tensor, api.is_tensor);
  take(table, Entry::get_tensor_mutable_data, api.get_tensor_mutable_data);
  take(table, Entry::get_tensor_element_type, api.get_tensor_element_type);
  take(table, Entry::get_tensor_shape_element_count, api.get_tensor_shape_element_count);
  take(table, Entry::get_tensor_type_and_shape, api.get_tensor_type_and_shape);
  take(table, Entry::create_cpu_memory_info, api.create_cpu_memory_info);
  take(table, Entry::allocator_free, api.allocator_free);
  take(table, Entry::get_allocator_with_default_options, api.get_allocator_with_default_options);
  take(table, Entry::release_status, api.release_status);
  take(table, Entry::release_memory_info, api.release_memory_info);
  take(table, Entry::release_session, api.release_session);
  take(table, Entry::release_value, api.release_value);
  take(table, Entry::release_tensor_type_and_shape_info, api.release_tensor_type_and_shape_info);
  take(table, Entry::release_session_options, api.release_session_options);
  return api;
}

// The runtime's own log lines never reach standard error.
static void discard_log(void*, int, const char*, const char*, const char*, const char*) {}

static Expected<const Runtime*> open_runtime(const std::string& library_path) {
  const std::string prefix = "ONNX Runtime is not available: ";
  if (library_path.empty()) {
    return unexpected(prefix + "this build has no ONNX Runtime library");
  }
  // RTLD_NOW resolves every symbol at once, so an unresolved function is reported here and not at
  // a later call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
  void* library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    return unexpected(prefix + (reason != nullptr ? reason : library_path));
  }
  // Null is carried through the three steps, so the one test below covers a missing symbol, a
  // missing base and a refused API version.
  auto* get_api_base = reinterpret_cast<const ApiBase* (*)()>(dlsym(library, "OrtGetApiBase"));
  const ApiBase* base = get_api_base != nullptr ? get_api_base() : nullptr;
  const void* table = base != nullptr ? base->get_api(kApiVersion) : nullptr;
  if (table == nullptr) {
    dlclose(library);
    return unexpected(prefix + library_path + " offers no usable C API");
  }
  auto runtime = std::make_unique<Runtime>();
  runtime->api = read_table(static_cast<const AnyFunction*>(table));
  Status* status =
      runtime->api.create_env_with_custom_logger(discard_log, nullptr, kLoggingFatal, "orlumi", &runtime->env);
  if (status != nullptr) {
    // The text belongs to the status, so it is copied into a string before the status is released.
    const std::string reason = runtime->api.get_error_message(status);
    runtime->api.release_status(status);
    return unexpected(prefix + reason);
  }
  return runtime.release();  // kept with its library for the life of the process
}

Expected<const Runtime*> load_runtime(const std::string& library_path) {
  Loaded& all = loaded();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto found = all.by_path.find(library_path);
  if (found == all.by_path.end()) {
    found = all.by_path.emplace(library_path, open_runtime(library_path)).first;
  }
  return found->second;
}

}  // namespace orlumi::audio::onnx
