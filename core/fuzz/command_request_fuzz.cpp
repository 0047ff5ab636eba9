// libFuzzer entry: any bytes as a shell's request line, through the request
// parser and every argument decoder. Crashes, leaks, undefined behaviour and
// an error text that repeats its input at length are findings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.hpp"
#include "orlumi/commands/args.hpp"
#include "orlumi/commands/request.hpp"
#include "orlumi/core/json.hpp"

namespace {

using orlumi::fuzzing::check;

// Error texts stay short whatever the input: the framing adds the key and
// the command name (both ours) to a reader's text of at most 400 bytes.
constexpr std::size_t kMaxError = 600;

template <typename T>
void check_error_of(const orlumi::Expected<T>& decoded) {
  if (!decoded) {
    check(decoded.error().size() <= kMaxError);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orlumi;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto request = commands::parse_request(text);
  if (!request) {
    check(request.error().size() <= kMaxError);
    return 0;
  }
  (void)json::to_text(*request);
  if (!request->is_object()) {
    return 0;
  }
  const auto args = request->find("args");
  if (args == request->end() || !args->is_object()) {
    return 0;
  }
  // The keys the commands read, each through every decoder.
  const commands::Args decoder("save_document", &*args);
  for (const std::string_view key : {"path", "bytes", "edits", "messages", "original", "missing"}) {
    check_error_of(decoder.string(key));
    check_error_of(decoder.path(key));
    check_error_of(decoder.optional_string(key));
    check_error_of(decoder.boolean(key));
    check_error_of(decoder.string_array(key));
    check_error_of(decoder.bytes(key));
    check_error_of(decoder.edits(key));
    check_error_of(decoder.messages(key));
  }
  return 0;
}
