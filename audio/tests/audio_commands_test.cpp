// The sound commands and separate_vocals through the real bridge, as the
// interface calls them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "audio_fixtures.hpp"
#include "orlumi/audio/wav.hpp"
#include "orlumi/testing/bridge_client.hpp"

namespace orlumi::audio {

using json::Json;
using testing_support::BridgeAnswer;
using testing_support::BridgeClient;

// Builds a JSON array of numbers, the form in which the sound commands take their bytes.
static Json byte_array(const std::vector<std::uint8_t>& bytes) {
  Json array = Json::array();
  for (const std::uint8_t byte : bytes) {
    array.push_back(byte);
  }
  return array;
}

// A missing device is no error to the caller: each command still succeeds with null, while a
// malformed argument is refused.
TEST(AudioCommands, SoundCommandsAnswerNullWithoutAnOutputDevice) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The driver variable is set before this, since SDL reads it when it initialises audio.
  BridgeClient bridge;
  const auto clip = byte_array(testing::wav_pcm16(1, 22050, std::vector<std::int16_t>(2205, 1000)));
  // Later rounds must answer like the first, so a device that failed to open does not make the
  // following commands fail.
  for (int round = 0; round < 3; ++round) {
    for (const auto& [command, args] : {std::pair{"play_audio", Json{{"bytes", clip}}},
                                        std::pair{"play_audio_bg", Json{{"bytes", Json::array()}}},
                                        std::pair{"stop_audio", Json::object()}}) {
      const BridgeAnswer answer = bridge.call(command, args);
      EXPECT_TRUE(answer.ok) << command << ": " << answer.error;
      EXPECT_EQ(answer.value, nullptr) << command;
    }
  }
  // 256 is the smallest integer that does not fit a byte, and the error names the type and not the
  // position in the array.
  EXPECT_EQ(bridge.call("play_audio", Json::parse(R"({"bytes":[0,256]})")).error,
            "invalid args `bytes` for command `play_audio`: invalid value: integer `256`, expected u8");
  EXPECT_EQ(bridge.finish(), 0);
}

TEST(AudioCommands, PlayAudioSoundsOnTheOutputDevice) {
  testing::TempFolder folder;
  const std::string raw = folder.at("out.raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  BridgeClient bridge;
  // -8192 / 32768 is exactly -0.25, so the level can be compared without a tolerance, and 4410
  // frames at 44100 Hz last a tenth of a second.
  const auto clip = testing::wav_pcm16(1, 44100, std::vector<std::int16_t>(4410, -8192));
  EXPECT_EQ(bridge.call("play_audio", {{"bytes", byte_array(clip)}}).value, nullptr);
  // The tenth of a second at -0.25, whole, then silence.
  EXPECT_TRUE(testing::wait_for_output(raw, [](const std::vector<testing::Stretch>& stretches) {
    // The first condition proves that there are at least two stretches, which makes the index
    // size() - 2 valid. The exact count shows that the clip was neither cut nor stretched.
    return testing::ends_in_silence_after(stretches, -0.25F, 4410) && stretches[stretches.size() - 2].frames == 4410;
  })) << describe(testing::read_stretches(raw));
  EXPECT_EQ(bridge.finish(), 0);
}

// Skipping in SetUp keeps the test body from running, so tests on this fixture need no check of
// their own. GoogleTest builds a new fixture object for each test, which gives each one its own
// folder.
class SeparateVocals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::have_onnx_runtime()) {
      GTEST_SKIP() << "this build has no ONNX Runtime";
    }
  }
  testing::TempFolder folder;
};

TEST_F(SeparateVocals, AnswersTheOutputPathExactlyAsSent) {
  const std::string input = folder.at("sep_in.wav");
  // 2 * 8000 interleaved samples make 8000 stereo frames, the length expected of the output.
  testing::write_file(input, testing::wav_pcm16(2, 44100, std::vector<std::int16_t>(2 * 8000, 3000)));
  // The detour shows whether the path is normalised on the way: the answer must repeat this text,
  // while the file is found under its plain name. The folder sub has to exist, since the system
  // resolves sub/.. through it.
  const std::string output = folder.path() + "/./sub/../sep_out.wav";
  std::filesystem::create_directory(folder.at("sub"));
  BridgeClient bridge;
  const BridgeAnswer answer = bridge.call(
      "separate_vocals", {{"inputPath", input}, {"outputPath", output}, {"modelPath", testing::model("identity")}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value, output);
  auto written = read_wav(folder.at("sep_out.wav"));
  ASSERT_TRUE(written);
  EXPECT_EQ(written->frames(), 8000U);
}

TEST_F(SeparateVocals, FailuresCarryTheirPrefix) {
  const std::string short_data = folder.at("short.wav");
  // The header declares 80 bytes and 40 follow. 80 is a multiple of the 4-byte frame, so decoding
  // gets past the whole-frames check and reports the truncation.
  testing::write_file(short_data, testing::wav_file({1, 2, 44100, 16, 1}, std::vector<std::uint8_t>(40, 0), 80));
  const std::string missing = folder.at("missing.wav");
  const std::string output = folder.at("out.wav");
  const std::string model = testing::model("identity");
  BridgeClient bridge;
  struct Row {
    Json args;
    std::string error;
  };
  // The first two rows fail on the input file and expect different prefixes. The last two fail on
  // the arguments; the third also names a missing input, so it shows that arguments are checked
  // before the file is opened.
  const std::vector<Row> rows = {
      {{{"inputPath", missing}, {"outputPath", output}, {"modelPath", model}}, "separation failed: open " + missing},
      {{{"inputPath", short_data}, {"outputPath", output}, {"modelPath", model}},
       "separation task failed to run: data chunk holds 40 of its 80 bytes"},
      {{{"inputPath", missing}, {"outputPath", output}},
       "invalid args `modelPath` for command `separate_vocals`: command separate_vocals missing required key modelPath"},
      {{{"inputPath", 7}, {"outputPath", output}, {"modelPath", model}},
       "invalid args `inputPath` for command `separate_vocals`: invalid type: integer `7`, expected a string"},
  };
  for (const Row& row : rows) {
    const BridgeAnswer answer = bridge.call("separate_vocals", row.args);
    EXPECT_FALSE(answer.ok) << row.args.dump();
    EXPECT_EQ(answer.error, row.error) << row.args.dump();
  }
  // Checked after all the rows, which share one output path: none of the failures may leave a file
  // there.
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace orlumi::audio
