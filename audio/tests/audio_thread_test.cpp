// The audio thread on SDL's disk driver, which writes what the mixer outputs
// to a file in real time: the tests play clips of constant level and read
// back which levels sounded, in which order and for how long. Each next
// command waits until the output shows the state it must interrupt.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

#include "audio_fixtures.hpp"
#include "orlumi/audio/audio_state.hpp"

namespace orlumi::audio {

namespace {

using testing::Stretch;

constexpr std::size_t kRate = 44100;

constexpr std::size_t seconds(double value) { return static_cast<std::size_t>(value * kRate); }

// The audio thread on a thread of the test's own, so that the test can wait
// for the device to be closed and the file to be complete.
class DiskPlayer {
 public:
  DiskPlayer() {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", m_raw_file.c_str(), 1);
    m_sender.emplace(m_queue);
    m_thread = std::thread([receiver = AudioReceiver(m_queue)]() mutable { audio_thread(std::move(receiver)); });
  }
  DiskPlayer(const DiskPlayer&) = delete;
  DiskPlayer& operator=(const DiskPlayer&) = delete;
  ~DiskPlayer() { finish(); }

  void send(AudioCmd::Kind kind, std::vector<std::uint8_t> bytes = {}) {
    ASSERT_TRUE(m_sender->send({kind, std::move(bytes)}));
  }

  void wait_until(const std::function<bool(const std::vector<Stretch>&)>& done) {
    ASSERT_TRUE(testing::wait_for_output(m_raw_file, done)) << describe(testing::read_stretches(m_raw_file));
  }

  // Closes the queue, waits for the thread to close the device, and answers
  // the whole output.
  std::vector<Stretch> finish() {
    m_sender.reset();
    if (m_thread.joinable()) {
      m_thread.join();
    }
    return testing::read_stretches(m_raw_file);
  }

 private:
  testing::TempFolder m_folder;
  std::string m_raw_file = m_folder.at("out.raw");
  std::shared_ptr<detail::Queue> m_queue = std::make_shared<detail::Queue>();
  std::optional<AudioSender> m_sender;
  std::thread m_thread;
};

// A mono 16-bit clip at one level for `length` frames at 44.1 kHz.
std::vector<std::uint8_t> level_clip(std::int16_t level, std::size_t length) {
  return testing::wav_pcm16(1, kRate, std::vector<std::int16_t>(length, level));
}

// A stretch at `level` of at least `frames`.
auto has_stretch(float level, std::size_t frames) {
  return [=](const std::vector<Stretch>& stretches) {
    for (const Stretch& stretch : stretches) {
      if (stretch.level == level && stretch.frames >= frames) {
        return true;
      }
    }
    return false;
  };
}

auto silence_after(float level) {
  return [=](const std::vector<Stretch>& stretches) {
    return testing::ends_in_silence_after(stretches, level, seconds(0.1));
  };
}

}  // namespace

TEST(AudioThread, LayeredClipsSoundTogetherUntilPlayReplacesThem) {
  DiskPlayer player;
  player.send(AudioCmd::Kind::play_bg, level_clip(8192, seconds(10)));  // 0.25
  player.send(AudioCmd::Kind::play_bg, level_clip(4096, seconds(10)));  // 0.125
  player.wait_until(has_stretch(0.375F, seconds(0.3)));
  player.send(AudioCmd::Kind::play, level_clip(-16384, seconds(0.5)));  // -0.5, alone
  player.wait_until(silence_after(-0.5F));
  const auto runs = player.finish();

  // Leading silence; perhaps a moment of the first clip alone; both together;
  // without a gap, the replacing clip for exactly its length; silence.
  ASSERT_GE(runs.size(), 4U) << describe(runs);
  std::size_t at = 1;
  EXPECT_EQ(runs[0].level, 0.0F) << describe(runs);
  if (runs[at].level == 0.25F) {
    ++at;
  }
  ASSERT_EQ(runs.size(), at + 3) << describe(runs);
  EXPECT_EQ(runs[at].level, 0.375F) << describe(runs);
  EXPECT_EQ(runs[at + 1].level, -0.5F) << describe(runs);
  EXPECT_EQ(runs[at + 1].frames, seconds(0.5)) << describe(runs);
  EXPECT_EQ(runs[at + 2].level, 0.0F) << describe(runs);
}

TEST(AudioThread, UndecodableBytesAreDroppedWithoutDisturbingLayersButPlayStillStops) {
  DiskPlayer player;
  player.send(AudioCmd::Kind::play, level_clip(8192, seconds(10)));  // 0.25
  player.wait_until(has_stretch(0.25F, seconds(0.2)));
  player.send(AudioCmd::Kind::play_bg, {'n', 'o', 't', ' ', 'w', 'a', 'v'});
  player.send(AudioCmd::Kind::play_bg, {});
  // A short clip on top shows that the two before it have been taken.
  player.send(AudioCmd::Kind::play_bg, level_clip(4096, seconds(0.1)));
  player.wait_until([](const std::vector<Stretch>& stretches) {  // the long clip alone again after it
    const std::size_t count = stretches.size();
    return count >= 2 && stretches[count - 2].level == 0.375F && stretches[count - 1].level == 0.25F &&
           stretches[count - 1].frames >= seconds(0.1);
  });
  player.send(AudioCmd::Kind::play, {});  // stops the long clip, then plays nothing
  player.wait_until(silence_after(0.25F));
  player.send(AudioCmd::Kind::stop);  // nothing left to stop
  player.send(AudioCmd::Kind::play_bg, level_clip(-8192, seconds(0.25)));
  player.wait_until(silence_after(-0.25F));
  const auto runs = player.finish();

  ASSERT_EQ(runs.size(), 7U) << describe(runs);
  const std::vector<float> levels{0.0F, 0.25F, 0.375F, 0.25F, 0.0F, -0.25F, 0.0F};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(runs[i].level, levels[i]) << describe(runs);
  }
  EXPECT_EQ(runs[2].frames, seconds(0.1));
  EXPECT_LT(runs[1].frames + runs[2].frames + runs[3].frames, seconds(10)) << describe(runs);
  EXPECT_EQ(runs[5].frames, seconds(0.25));
}

TEST(AudioThread, StopSilencesEverySound) {
  DiskPlayer player;
  player.send(AudioCmd::Kind::play_bg, level_clip(8192, seconds(10)));
  player.send(AudioCmd::Kind::play_bg, level_clip(8192, seconds(10)));
  player.wait_until(has_stretch(0.5F, seconds(0.2)));
  player.send(AudioCmd::Kind::stop);
  player.wait_until(silence_after(0.5F));
  const auto runs = player.finish();

  ASSERT_GE(runs.size(), 3U) << describe(runs);
  EXPECT_EQ(runs[runs.size() - 2].level, 0.5F) << describe(runs);
  EXPECT_LT(runs[runs.size() - 2].frames, seconds(10)) << describe(runs);
  EXPECT_EQ(runs.back().level, 0.0F) << describe(runs);
}

TEST(AudioThread, AnOpenDeviceLeavesInterruptAndTerminateToTheProgram) {
  DiskPlayer player;
  player.send(AudioCmd::Kind::play, level_clip(8192, seconds(0.1)));
  player.wait_until(silence_after(0.25F));  // the device is open and sounding
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
  }
}

TEST(AudioThread, ClipsAtOtherRatesAreConvertedToTheOutputRate) {
  DiskPlayer player;
  player.send(AudioCmd::Kind::play, testing::wav_pcm16(1, 22050, std::vector<std::int16_t>(22050, 8192)));
  player.wait_until([](const std::vector<Stretch>& stretches) {
    return stretches.size() > 2 && stretches.back().level == 0.0F && stretches.back().frames >= seconds(0.1);
  });
  const auto runs = player.finish();

  // One second of sound whatever its rate: count the frames near the level.
  std::size_t sounding = 0;
  for (const Stretch& run : runs) {
    sounding += run.level > 0.2F && run.level < 0.3F ? run.frames : 0;
  }
  EXPECT_NEAR(static_cast<double>(sounding), kRate, 0.01 * kRate) << describe(runs);
}

TEST(AudioThread, WithoutAnOutputDeviceCommandsAreTakenAndDropped) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioState state;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::play, level_clip(1000, seconds(0.1))}));
    ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::play_bg, {}}));
    ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::stop, {}}));
  }
}

}  // namespace orlumi::audio
