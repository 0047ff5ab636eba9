#include "entries.hpp"

namespace orlumi::commands {

static Expected<json::Json> answer(Expected<void> sent) {
  if (!sent) {
    return unexpected(std::move(sent).error());
  }
  return json::Json(nullptr);
}

static Expected<json::Json> play_audio_entry(const Invocation& call) {
  ORLUMI_TRY(bytes, call.args.bytes("bytes"));
  return answer(audio::send_audio(call.states.audio, {audio::AudioCmd::Kind::play, std::move(bytes)}));
}

static Expected<json::Json> play_audio_bg_entry(const Invocation& call) {
  ORLUMI_TRY(bytes, call.args.bytes("bytes"));
  return answer(audio::send_audio(call.states.audio, {audio::AudioCmd::Kind::play_bg, std::move(bytes)}));
}

static Expected<json::Json> stop_audio_entry(const Invocation& call) {
  return answer(audio::send_audio(call.states.audio, {audio::AudioCmd::Kind::stop, {}}));
}

EntryList audio_entries() {
  return {
      {"play_audio", play_audio_entry},
      {"play_audio_bg", play_audio_bg_entry},
      {"stop_audio", stop_audio_entry},
  };
}

}  // namespace orlumi::commands
