#include "orlumi/audio/audio_state.hpp"

#include <thread>

namespace orlumi::audio {

AudioReceiver::AudioReceiver(std::shared_ptr<detail::Queue> queue) : m_queue(std::move(queue)) {}

AudioReceiver::~AudioReceiver() {
  if (!m_queue) {
    return;
  }
  std::lock_guard<std::mutex> lock(m_queue->mutex);
  m_queue->receiver_alive = false;
  m_queue->commands.clear();
}

std::optional<AudioCmd> AudioReceiver::receive() {
  std::unique_lock<std::mutex> lock(m_queue->mutex);
  m_queue->ready.wait(lock, [this] { return !m_queue->commands.empty() || m_queue->senders == 0; });
  if (m_queue->commands.empty()) {
    return std::nullopt;
  }
  AudioCmd command = std::move(m_queue->commands.front());
  m_queue->commands.pop_front();
  return command;
}

std::optional<AudioCmd> AudioReceiver::try_receive() {
  std::lock_guard<std::mutex> lock(m_queue->mutex);
  if (m_queue->commands.empty()) {
    return std::nullopt;
  }
  AudioCmd command = std::move(m_queue->commands.front());
  m_queue->commands.pop_front();
  return command;
}

AudioSender::AudioSender(std::shared_ptr<detail::Queue> queue) : m_queue(std::move(queue)) {
  std::lock_guard<std::mutex> lock(m_queue->mutex);
  ++m_queue->senders;
}

AudioSender::AudioSender(AudioSender&& other) noexcept : m_queue(std::move(other.m_queue)) {}

AudioSender::~AudioSender() {
  if (!m_queue) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_queue->mutex);
    --m_queue->senders;
  }
  m_queue->ready.notify_all();
}

bool AudioSender::send(AudioCmd command) {
  {
    std::lock_guard<std::mutex> lock(m_queue->mutex);
    if (!m_queue->receiver_alive) {
      return false;
    }
    m_queue->commands.push_back(std::move(command));
  }
  m_queue->ready.notify_one();
  return true;
}

AudioState::AudioState(AudioThreadBody body) {
  auto queue = std::make_shared<detail::Queue>();
  AudioSender sending_end(queue);
  std::thread thread([body = std::move(body), receiving_end = AudioReceiver(queue)]() mutable {
    body(std::move(receiving_end));
  });
  thread.detach();
  auto guard = sender.lock();
  (*guard)->emplace(std::move(sending_end));
}

Expected<void> send_audio(AudioState& state, AudioCmd command) {
  auto guard = state.sender.lock();
  if (!guard) {
    return unexpected("audio state lock");
  }
  if (!**guard || !(**guard)->send(std::move(command))) {
    return unexpected("audio thread stopped");
  }
  return {};
}

}  // namespace orlumi::audio
