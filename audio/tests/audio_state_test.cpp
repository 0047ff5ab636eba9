/*
 * Checks the channel between send_audio and the audio thread, with small lambdas in place of the
 * real thread body. Commands must arrive in order, and a send that cannot get through must answer
 * with a fixed message.
 */
#include "orlumi/audio/audio_state.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace orlumi::audio {

TEST(AudioState, CommandsReachTheThreadInOrder) {
  std::promise<std::vector<AudioCmd::Kind>> seen;
  AudioState state([&seen](AudioReceiver receiver) {
    std::vector<AudioCmd::Kind> kinds;
    while (kinds.size() < 3) {
      kinds.push_back(receiver.receive()->kind);
    }
    seen.set_value(kinds);
    // Goes on receiving until the queue is closed, so the receiver outlives all the sends.
    while (receiver.receive()) {
    }
  });
  ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::play, {1, 2}}));
  ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::play_bg, {3}}));
  ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::stop, {}}));
  EXPECT_EQ(seen.get_future().get(),
            (std::vector{AudioCmd::Kind::play, AudioCmd::Kind::play_bg, AudioCmd::Kind::stop}));
}

TEST(AudioState, EndedThreadAnswersThreadStopped) {
  std::promise<void> ended;
  AudioState state([&ended](AudioReceiver receiver) {
    { AudioReceiver dropped = std::move(receiver); }
    ended.set_value();
  });
  // Without this wait a send could still find the receiver alive and succeed.
  ended.get_future().wait();
  for (const auto kind : {AudioCmd::Kind::play, AudioCmd::Kind::play_bg, AudioCmd::Kind::stop}) {
    auto sent = send_audio(state, {kind, {}});
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error(), "audio thread stopped");
  }
}

TEST(AudioState, PoisonedLockAnswersAudioStateLock) {
  AudioState state([](AudioReceiver receiver) {
    while (receiver.receive()) {
    }
  });
  // The thread is still receiving, so the error can come only from the lock.
  state.sender.poison();
  auto sent = send_audio(state, {AudioCmd::Kind::stop, {}});
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "audio state lock");
}

}  // namespace orlumi::audio
