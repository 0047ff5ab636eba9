#include "orlumi/audio/audio_state.hpp"

namespace orlumi::audio {

void audio_thread(AudioReceiver receiver) {
  // No output device yet: every command is taken and dropped, so senders see
  // no difference.
  while (receiver.receive()) {
  }
}

}  // namespace orlumi::audio
