/*
 * Passes playback commands to the audio state and runs vocal separation on WAV files. Playing and
 * stopping are single send_audio calls made in the caller's thread. Separation holds its task
 * until a job on the blocking pool delivers a result through a promise.
 */
#include "entries.hpp"

#include <future>
#include <memory>

#include "orlumi/audio/separation.hpp"

namespace orlumi::commands {

static Expected<json::Json> play_audio_entry(const Invocation& call) {
  ORLUMI_TRY(bytes, call.args.bytes("bytes"));
  return null_or_error(audio::send_audio(call.states.audio, {audio::AudioCmd::Kind::play, std::move(bytes)}));
}

static Expected<json::Json> play_audio_bg_entry(const Invocation& call) {
  ORLUMI_TRY(bytes, call.args.bytes("bytes"));
  return null_or_error(audio::send_audio(call.states.audio, {audio::AudioCmd::Kind::play_bg, std::move(bytes)}));
}

static Expected<json::Json> stop_audio_entry(const Invocation& call) {
  return null_or_error(audio::send_audio(call.states.audio, {audio::AudioCmd::Kind::stop, {}}));
}

// The separation runs on the pool for blocking work; this task waits for it.
static Expected<json::Json> separate_vocals_entry(const Invocation& call) {
  ORLUMI_TRY(input_path, call.args.path("inputPath"));
  ORLUMI_TRY(output_path, call.args.path("outputPath"));
  ORLUMI_TRY(model_path, call.args.path("modelPath"));
  const std::string task_failed = "separation task failed to run: ";
  // A promise can only be moved; the shared_ptr lets the job that captures it be copied.
  auto outcome = std::make_shared<std::promise<Expected<void, audio::SeparationError>>>();
  auto finished = outcome->get_future();
  try {
    // The paths are captured by copy, since output_path is still needed for the answer.
    call.runtime.blocking.spawn([outcome, model_path, input_path, output_path] {
      try {
        outcome->set_value(audio::separate_wav_file(model_path, input_path, output_path));
      } catch (...) {
        // Carries the exception to the waiting task, where get throws it again and the outer catch
        // turns it into the answer's text.
        outcome->set_exception(std::current_exception());
      }
    });
    auto separated = finished.get();
    if (!separated) {
      const auto& error = separated.error();
      switch (error.kind) {
        case audio::SeparationError::Kind::separation:
          return unexpected("separation failed: " + error.message);
        case audio::SeparationError::Kind::task:
          return unexpected(task_failed + error.message);
      }
    }
  } catch (const std::exception& error) {
    // Reached when spawn itself throws as well as when the job did; both get the same prefix as an
    // error of kind task.
    return unexpected(task_failed + error.what());
  } catch (...) {
    return unexpected(task_failed + "unknown failure");
  }
  return json::Json(std::move(output_path));
}

std::span<const CatalogueEntry> audio_entries() {
  static constexpr CatalogueEntry rows[] = {
      {"play_audio", Runs::sync, play_audio_entry},
      {"play_audio_bg", Runs::sync, play_audio_bg_entry},
      {"stop_audio", Runs::sync, stop_audio_entry},
      {"separate_vocals", Runs::task, separate_vocals_entry},
  };
  return rows;
}

}  // namespace orlumi::commands
