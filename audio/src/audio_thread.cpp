#include "orlumi/audio/audio_state.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "alsa_quiet.hpp"
#include "orlumi/audio/mixer.hpp"
#include "orlumi/audio/wav.hpp"

namespace orlumi::audio {

namespace {

// SDL's subsystem set-up is not safe to run from two threads at once, and each
// AudioState (tests make several) has a thread of its own.
std::mutex g_sdl_setup;

// The output stream: the default device, and the sinks its callback mixes.
// `sinks` is shared with the device's callback thread and only touched from
// the audio thread while the device is locked.
struct Output {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
  std::vector<Sink> sinks;
};

}  // namespace

#ifdef __SANITIZE_ADDRESS__
// SDL keeps per-thread error text that a thread it did not create never
// frees, and ONNX Runtime (loaded by the separation) keeps a few allocations
// of its own until the process ends: neither is ours to free. This file is
// part of every program that links the audio library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libonnxruntime.so\n"; }
#endif

static void SDLCALL fill_device(void* userdata, Uint8* stream, int length) {
  auto* output = static_cast<Output*>(userdata);
  const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
  mix_sinks(output->sinks, std::span<float>(reinterpret_cast<float*>(stream), count));
}

// Opens the default output device as 32-bit float stereo; the rate follows
// the device, to spare a second conversion. False when there is no device.
static bool open_output(Output& output) {
  std::lock_guard<std::mutex> lock(g_sdl_setup);
  // Opening audio starts SDL's event subsystem, which would otherwise take
  // over SIGINT and SIGTERM and turn them into events nobody reads: the
  // program could then no longer be interrupted or terminated.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  quiet_alsa_without_card();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = fill_device;
  wanted.userdata = &output;
  output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &output.spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (output.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(output.device, 0);
  return true;
}

static void close_output(Output& output) {
  std::lock_guard<std::mutex> lock(g_sdl_setup);
  SDL_CloseAudioDevice(output.device);  // waits for the callback to return
  output.sinks.clear();                 // every sound stops with the stream
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Converts a decoded clip to the output's channels and rate, whole: SDL's
// streaming converter loses the end of a clip when flushed.
static Expected<std::vector<float>> convert_clip(WavAudio clip, const SDL_AudioSpec& spec) {
  if (clip.channels > 8 || clip.sample_rate > static_cast<std::uint32_t>(INT_MAX)) {
    return unexpected("unsupported clip format");
  }
  SDL_AudioCVT converter;
  const int built = SDL_BuildAudioCVT(&converter, AUDIO_F32SYS, static_cast<Uint8>(clip.channels),
                                      static_cast<int>(clip.sample_rate), spec.format, spec.channels, spec.freq);
  if (built < 0) {
    return unexpected(std::string(SDL_GetError()));
  }
  if (built == 0) {
    return std::move(clip.samples);
  }
  const std::size_t bytes = clip.samples.size() * sizeof(float);
  const auto multiple = static_cast<std::size_t>(converter.len_mult);
  if (bytes > static_cast<std::size_t>(INT_MAX) / multiple) {
    return unexpected("clip too long to convert");
  }
  std::vector<float> buffer(clip.samples.size() * multiple);
  std::copy(clip.samples.begin(), clip.samples.end(), buffer.begin());
  clip.samples = {};
  converter.buf = reinterpret_cast<Uint8*>(buffer.data());
  converter.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&converter) != 0) {
    return unexpected(std::string(SDL_GetError()));
  }
  buffer.resize(static_cast<std::size_t>(converter.len_cvt) / sizeof(float));
  buffer.shrink_to_fit();
  return buffer;
}

// Decodes a whole WAV file and makes a sink of it for the output stream.
static Expected<Sink> start_sink(const Output& output, const std::vector<std::uint8_t>& bytes) {
  auto clip = decode_wav(bytes);
  if (!clip) {
    return unexpected("decode audio: " + clip.error().message);
  }
  auto samples = convert_clip(std::move(*clip), output.spec);
  if (!samples) {
    return unexpected("audio sink: " + samples.error());
  }
  return Sink{std::move(*samples), 0};
}

static void apply(Output& output, AudioCmd command) {
  // A clip is decoded before the sounds it replaces stop, so that the two meet
  // without a gap; a clip that cannot play still stops them.
  bool plays = false;
  bool stops_all = false;
  switch (command.kind) {
    case AudioCmd::Kind::play:
      plays = true;
      stops_all = true;
      break;
    case AudioCmd::Kind::play_bg:
      plays = true;
      break;
    case AudioCmd::Kind::stop:
      stops_all = true;
      break;
  }
  std::optional<Sink> started;
  if (plays) {
    auto sink = start_sink(output, command.bytes);
    if (sink) {
      started = std::move(*sink);
    }  // else dropped unreported: the command has already answered
    command.bytes = {};
  }
  std::vector<Sink> released;  // freed after the device is unlocked
  SDL_LockAudioDevice(output.device);
  // Finished sinks wait for the next message to be released.
  auto kept = std::stable_partition(output.sinks.begin(), output.sinks.end(),
                                    [stops_all](const Sink& sink) { return !stops_all && !sink.finished(); });
  std::move(kept, output.sinks.end(), std::back_inserter(released));
  output.sinks.erase(kept, output.sinks.end());
  if (started) {
    output.sinks.push_back(std::move(*started));
  }
  SDL_UnlockAudioDevice(output.device);
}

void audio_thread(AudioReceiver receiver) {
  Output output;
  if (!open_output(output)) {
    // No device: take and drop every command, for the life of the queue.
    while (receiver.receive()) {
    }
    return;
  }
  while (auto command = receiver.receive()) {
    apply(output, std::move(*command));
  }
  close_output(output);
}

}  // namespace orlumi::audio
