#include "alsa_quiet.hpp"

#include <dlfcn.h>

#include <fstream>
#include <mutex>
#include <string>

namespace orlumi::audio {

namespace {

// The library's handler type (alsa/error.h), declared here so that the
// build needs no ALSA headers: SDL loads the library itself at run time.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using SetErrorHandler = int (*)(AlsaErrorHandler);

void ignore_alsa_error(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...) {}

// The kernel lists its cards in /proc/asound/cards ("--- no soundcards ---"
// when there are none); without ALSA in the kernel there is no such file.
bool has_sound_card() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return std::getline(cards, first) && !first.empty() && first.find("no soundcards") == std::string::npos;
}

}  // namespace

void quiet_alsa_without_card() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (has_sound_card()) {
      return;
    }
    // Kept open for the life of the process: the handler is state of the
    // library, shared with SDL's own handle to it.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
      return;
    }
    if (auto* set_handler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set_handler(ignore_alsa_error);
    }
  });
}

}  // namespace orlumi::audio
