// The audio thread on SDL's disk driver, which writes what the mixer outputs
// to a file in real time: the tests play clips of constant level and read
// back which levels sounded, in which order and for how long.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "audio_fixtures.hpp"
#include "orlumi/audio/audio_state.hpp"

namespace orlumi::audio {

namespace {

constexpr int kRate = 44100;

// A stretch of equal output frames (left channel).
struct Stretch {
  float level;
  std::size_t frames;
};

// The audio thread on a thread of the test's own, so that the test can wait
// for the device to be closed and the file to be complete.
class DiskPlayer {
 public:
  explicit DiskPlayer(std::string raw_file) : m_raw_file(std::move(raw_file)) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", m_raw_file.c_str(), 1);
    m_sender.emplace(m_queue);
    m_thread = std::thread([receiver = AudioReceiver(m_queue)]() mutable { audio_thread(std::move(receiver)); });
  }
  DiskPlayer(const DiskPlayer&) = delete;
  DiskPlayer& operator=(const DiskPlayer&) = delete;
  ~DiskPlayer() { finish(); }

  void send(AudioCmd::Kind kind, std::vector<std::uint8_t> bytes = {}) { ASSERT_TRUE(m_sender->send({kind, std::move(bytes)})); }

  // Closes the queue, waits for the thread to close the device, and answers
  // the output as runs of equal levels.
  std::vector<Stretch> finish() {
    m_sender.reset();
    if (m_thread.joinable()) {
      m_thread.join();
    }
    const auto bytes = testing::read_file(m_raw_file);
    std::vector<Stretch> runs;
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      float left = 0;
      float right = 0;
      std::memcpy(&left, bytes.data() + at, 4);
      std::memcpy(&right, bytes.data() + at + 4, 4);
      EXPECT_EQ(left, right) << "mono clips sound alike in both channels";
      if (runs.empty() || runs.back().level != left) {
        runs.push_back({left, 0});
      }
      ++runs.back().frames;
    }
    return runs;
  }

 private:
  std::string m_raw_file;
  std::shared_ptr<detail::Queue> m_queue = std::make_shared<detail::Queue>();
  std::optional<AudioSender> m_sender;
  std::thread m_thread;
};

// A mono 16-bit clip at one level for `seconds`.
std::vector<std::uint8_t> level_clip(std::int16_t level, double seconds) {
  return testing::wav_pcm16(1, kRate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate), level));
}

void pause_for(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::string describe(const std::vector<Stretch>& runs) {
  std::string text = std::to_string(runs.size()) + " stretches: ";
  for (std::size_t i = 0; i < runs.size() && i < 12; ++i) {
    text += std::to_string(runs[i].level) + " x" + std::to_string(runs[i].frames) + "; ";
  }
  return text;
}

}  // namespace

TEST(AudioThread, LayeredClipsSoundTogetherUntilPlayReplacesThem) {
  testing::TempFolder folder;
  DiskPlayer player(folder.file("out.raw"));
  player.send(AudioCmd::Kind::play_bg, level_clip(8192, 3.0));  // 0.25
  player.send(AudioCmd::Kind::play_bg, level_clip(4096, 3.0));  // 0.125
  pause_for(600);
  player.send(AudioCmd::Kind::play, level_clip(-16384, 0.5));  // -0.5, alone
  pause_for(1300);
  const auto runs = player.finish();

  // Leading silence; perhaps a moment of the first clip alone; both together;
  // without a gap, the replacing clip for exactly its length; silence.
  ASSERT_GE(runs.size(), 4U) << describe(runs);
  std::size_t at = 0;
  EXPECT_EQ(runs[at].level, 0.0F) << describe(runs);
  ++at;
  if (runs[at].level == 0.25F) {
    ++at;
  }
  ASSERT_EQ(runs.size(), at + 3) << describe(runs);
  EXPECT_EQ(runs[at].level, 0.375F) << describe(runs);
  EXPECT_GT(runs[at].frames, static_cast<std::size_t>(0.3 * kRate)) << describe(runs);
  EXPECT_EQ(runs[at + 1].level, -0.5F) << describe(runs);
  EXPECT_EQ(runs[at + 1].frames, static_cast<std::size_t>(0.5 * kRate)) << describe(runs);
  EXPECT_EQ(runs[at + 2].level, 0.0F) << describe(runs);
}

TEST(AudioThread, UndecodableBytesAreDroppedWithoutDisturbingLayersButPlayStillStops) {
  testing::TempFolder folder;
  DiskPlayer player(folder.file("out.raw"));
  player.send(AudioCmd::Kind::play, level_clip(8192, 5.0));
  pause_for(200);
  player.send(AudioCmd::Kind::play_bg, {'n', 'o', 't', ' ', 'w', 'a', 'v'});
  player.send(AudioCmd::Kind::play_bg, {});
  pause_for(800);
  player.send(AudioCmd::Kind::play, {});  // stops the clip, then plays nothing
  pause_for(300);
  player.send(AudioCmd::Kind::stop);  // nothing left to stop
  player.send(AudioCmd::Kind::play_bg, level_clip(-8192, 0.25));
  pause_for(1000);
  const auto runs = player.finish();

  ASSERT_EQ(runs.size(), 5U) << describe(runs);
  EXPECT_EQ(runs[0].level, 0.0F);
  EXPECT_EQ(runs[1].level, 0.25F);
  // Unbroken from its start until the second play, about a second later.
  EXPECT_GT(runs[1].frames, static_cast<std::size_t>(0.6 * kRate)) << describe(runs);
  EXPECT_LT(runs[1].frames, static_cast<std::size_t>(3.0 * kRate)) << describe(runs);
  EXPECT_EQ(runs[2].level, 0.0F);
  EXPECT_EQ(runs[3].level, -0.25F);
  EXPECT_EQ(runs[3].frames, static_cast<std::size_t>(0.25 * kRate));
  EXPECT_EQ(runs[4].level, 0.0F);
}

TEST(AudioThread, StopSilencesEverySound) {
  testing::TempFolder folder;
  DiskPlayer player(folder.file("out.raw"));
  player.send(AudioCmd::Kind::play_bg, level_clip(8192, 5.0));
  player.send(AudioCmd::Kind::play_bg, level_clip(8192, 5.0));
  pause_for(500);
  player.send(AudioCmd::Kind::stop);
  pause_for(500);
  const auto runs = player.finish();

  ASSERT_GE(runs.size(), 3U) << describe(runs);
  EXPECT_EQ(runs[runs.size() - 2].level, 0.5F) << describe(runs);
  EXPECT_LT(runs[runs.size() - 2].frames, static_cast<std::size_t>(3.0 * kRate)) << describe(runs);
  EXPECT_EQ(runs.back().level, 0.0F) << describe(runs);
  EXPECT_GT(runs.back().frames, static_cast<std::size_t>(0.2 * kRate)) << describe(runs);
}

TEST(AudioThread, ClipsAtOtherRatesAreConvertedToTheOutputRate) {
  testing::TempFolder folder;
  DiskPlayer player(folder.file("out.raw"));
  player.send(AudioCmd::Kind::play, testing::wav_pcm16(1, 22050, std::vector<std::int16_t>(22050, 8192)));
  pause_for(2200);
  const auto runs = player.finish();

  // One second of sound whatever its rate: count the frames near the level.
  std::size_t sounding = 0;
  for (const Stretch& run : runs) {
    sounding += run.level > 0.2F ? run.frames : 0;
  }
  EXPECT_NEAR(static_cast<double>(sounding), kRate, 0.01 * kRate) << describe(runs);
}

TEST(AudioThread, WithoutAnOutputDeviceCommandsAreTakenAndDropped) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioState state;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::play, level_clip(1000, 0.1)}));
    ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::play_bg, {}}));
    ASSERT_TRUE(send_audio(state, {AudioCmd::Kind::stop, {}}));
  }
}

}  // namespace orlumi::audio
