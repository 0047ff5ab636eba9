#pragma once
// The audio thread's command queue and the managed state that holds its
// sending end. Commands are queued without waiting for the audio thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "orlumi/core/expected.hpp"
#include "orlumi/core/poisonable.hpp"

namespace orlumi::audio {

/// One message to the audio thread.
struct AudioCmd {
  enum class Kind {
    play,     ///< stop every sound, then play `bytes` (a whole WAV file)
    play_bg,  ///< play `bytes` on top of what is playing
    stop,     ///< stop every sound
  };
  Kind kind = Kind::stop;
  std::vector<std::uint8_t> bytes;
};

namespace detail {
struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<AudioCmd> commands;
  std::size_t senders = 0;
  bool receiver_alive = true;
};
}  // namespace detail

/// The receiving end of the queue; dropping it tells senders the thread is gone.
class AudioReceiver {
 public:
  explicit AudioReceiver(std::shared_ptr<detail::Queue> queue);
  AudioReceiver(AudioReceiver&&) noexcept = default;
  AudioReceiver(const AudioReceiver&) = delete;
  AudioReceiver& operator=(const AudioReceiver&) = delete;
  AudioReceiver& operator=(AudioReceiver&&) = delete;
  ~AudioReceiver();

  /// Waits for the next command; nothing once every sender is gone and the queue is empty.
  std::optional<AudioCmd> receive();
  /// The next command if one is queued, without waiting.
  std::optional<AudioCmd> try_receive();

 private:
  std::shared_ptr<detail::Queue> m_queue;
};

/// The sending end of the queue.
class AudioSender {
 public:
  explicit AudioSender(std::shared_ptr<detail::Queue> queue);
  AudioSender(AudioSender&& other) noexcept;
  AudioSender(const AudioSender&) = delete;
  AudioSender& operator=(const AudioSender&) = delete;
  AudioSender& operator=(AudioSender&&) = delete;
  ~AudioSender();

  /// Queues the command; false (and the command dropped) when the receiver is gone.
  bool send(AudioCmd command);

 private:
  std::shared_ptr<detail::Queue> m_queue;
};

/// What runs on the audio thread with the queue's receiving end.
using AudioThreadBody = std::function<void(AudioReceiver)>;

/// The body used by the program: plays on the default output device, or takes
/// and drops every command when no device can be opened.
void audio_thread(AudioReceiver receiver);

/// Managed state: a mutex around the sending end. Creating it creates the
/// queue and starts the audio thread, which is never joined.
struct AudioState {
  /// Throws std::system_error when the thread cannot be started ("failed to spawn thread").
  explicit AudioState(AudioThreadBody body = audio_thread);
  Poisonable<std::optional<AudioSender>> sender;
};

/// Queues one command: nothing, "audio state lock" when the lock is poisoned,
/// or "audio thread stopped" when the audio thread has ended. The command is
/// dropped in both failures; the lock is held for this one send only.
Expected<void> send_audio(AudioState& state, AudioCmd command);

}  // namespace orlumi::audio
