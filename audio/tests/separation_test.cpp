/*
 * Runs whole vocal separations through small test models, mostly from a WAV file in a temporary
 * folder to an output file that is read back and compared with the input. The fixture skips its
 * tests when ONNX Runtime is missing and supplies the folder and the usual input and output paths.
 * Tests of refusals compare the error with the expected text, and several also check that no
 * output file appeared, so a test that has already written one must remove it first. Three tests
 * call separate_channels directly on float channels, without files.
 */
#include "orlumi/audio/separation.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "audio_fixtures.hpp"
#include "orlumi/audio/wav.hpp"

namespace orlumi::audio {

using Kind = SeparationError::Kind;

// A recording: tones and a little noise, different in each channel.
static std::vector<std::int16_t> recording(std::size_t frames, std::uint16_t channels, unsigned seed = 7) {
  // The seed has a default, so calls with the same arguments give the same samples within a run,
  // and a test can build its expected values from the vector it wrote.
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> hiss(-300, 300);
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::uint16_t channel = 0; channel < channels; ++channel) {
      const double time = static_cast<double>(i) / 44100.0;
      // The first channel carries 220 Hz and the second 330 Hz, so swapped channels would show.
      // The sum peaks at 9000 + 4000 + 300 = 13300, well inside 16 bits, so the cast below cannot
      // overflow.
      const double tone = 9000 * std::sin(2 * M_PI * (220.0 + 110.0 * channel) * time) +
                          4000 * std::sin(2 * M_PI * 1375.0 * time);
      samples.push_back(static_cast<std::int16_t>(tone + hiss(generator)));
    }
  }
  return samples;
}

class Separation : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running, so no test has to ask for the
    // runtime itself.
    if (!testing::have_onnx_runtime()) {
      GTEST_SKIP() << "this build has no ONNX Runtime";
    }
  }

  // The name is fixed, so one test can hold only one input made this way; further files need names
  // of their own, as in the failure table.
  std::string input(const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder.at("in.wav");
    testing::write_file(path, bytes);
    return path;
  }
  // Only names the path. Nothing is created here, which lets a test take the file's absence as
  // proof that a refused separation wrote nothing.
  std::string output() const { return folder.at("out.wav"); }

  // GoogleTest builds a new fixture object for each test, so this member is constructed anew each
  // time and no output carries over from another test.
  testing::TempFolder folder;
};

// Output samples, read back as the integers written.
static std::vector<int> pcm16_samples(const WavAudio& audio) {
  std::vector<int> out;
  for (const float sample : audio.samples) {
    // read_wav gives a 16-bit value as value / 32768. A float holds that exactly, so multiplying
    // back and rounding restores the integer, for example 16383 / 32768 to 16383.
    out.push_back(static_cast<int>(std::lround(sample * 32768.0F)));
  }
  return out;
}

TEST_F(Separation, ModelsThatScaleTheVoiceScaleTheRecording) {
  // Not a multiple of the 1024-sample hop, so the frame count checked below also shows that the
  // output is brought back to the input's own length.
  const std::size_t frames = 10000;
  const auto samples = recording(frames, 2);
  const std::string in = input(testing::wav_pcm16(2, 44100, samples));
  struct Row {
    const char* model;
    double gain;
  };
  // The mask is clamped at 1, so a far louder voice gives the recording back;
  // a model answering NaN gives silence instead of undefined samples.
  for (const Row& row : {Row{"identity", 1.0}, Row{"loud", 1.0}, Row{"half", 0.5}, Row{"zero", 0.0},
                         Row{"nan", 0.0}}) {
    // Each row writes to the same path. The success check must come before reading, or a failed
    // row could be judged by the file of the row before it.
    auto separated = separate_wav_file(testing::model(row.model), in, output());
    ASSERT_TRUE(separated) << row.model << ": " << separated.error().message;
    auto written = read_wav(output());
    ASSERT_TRUE(written) << row.model;
    EXPECT_EQ(written->channels, 2) << row.model;
    EXPECT_EQ(written->sample_rate, 44100U) << row.model;
    // This has to stop the test on a mismatch, because the loop below indexes the input samples by
    // the output's size.
    ASSERT_EQ(written->frames(), frames) << row.model;
    const auto got = pcm16_samples(*written);
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Reading divides by 32768, writing multiplies by 32767 and truncates: about one step.
      const double expected = row.gain * samples[i];
      worst = std::max(worst, static_cast<int>(std::ceil(std::abs(got[i] - expected))));
    }
    // With gain 1, an input of 10000 becomes 10000 / 32768 * 32767 = 9999.69 and is written as
    // 9999, one step away. The limit of 2 leaves one more step for rounding in the transforms.
    EXPECT_LE(worst, 2) << row.model;
  }
}

TEST_F(Separation, MonoInputGivesTwoEqualChannels) {
  const auto samples = recording(5000, 1);
  ASSERT_TRUE(separate_wav_file(testing::model("identity"), input(testing::wav_pcm16(1, 44100, samples)), output()));
  auto written = read_wav(output());
  ASSERT_TRUE(written);
  ASSERT_EQ(written->channels, 2);
  ASSERT_EQ(written->frames(), 5000U);
  // Samples are interleaved, left at 2i and right at 2i + 1. Exact equality is asked for, since
  // both output channels come from the same mono input.
  for (std::size_t i = 0; i < 5000; ++i) {
    ASSERT_EQ(written->samples[2 * i], written->samples[2 * i + 1]) << i;
  }
}

TEST_F(Separation, AcceptsExactlyOneFrameLengthAndRefusesLess) {
  ASSERT_TRUE(separate_wav_file(testing::model("identity"), input(testing::wav_pcm16(2, 44100, recording(4096, 2))),
                                output()));
  auto written = read_wav(output());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->frames(), 4096U);

  // The accepted run above wrote this file. Without the removal, the final check that the refused
  // run left no output would fail.
  std::filesystem::remove(output());
  auto refused =
      separate_wav_file(testing::model("identity"), input(testing::wav_pcm16(2, 44100, recording(4095, 2))), output());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Kind::separation);
  EXPECT_EQ(refused.error().message, "input too short (4095 samples < 4096)");
  EXPECT_FALSE(std::filesystem::exists(output()));
}

// One row of the failure table. The model and the input are given as paths, and the message is
// compared as a whole.
struct FailureCase {
  const char* name;
  std::string model;
  std::string input;
  Kind kind;
  std::string message;
};

TEST_F(Separation, EachFailureHasItsTextAndWritesNothing) {
  const auto good = testing::wav_pcm16(2, 44100, recording(5000, 2));
  const std::string good_input = input(good);
  const std::string fast = folder.at("48k.wav");
  testing::write_file(fast, testing::wav_pcm16(2, 48000, recording(5000, 2)));
  const std::string short_data = folder.at("short-data.wav");
  // The header declares 800 bytes but 400 follow. At 4 bytes a frame that is also far below the
  // 4096-frame minimum, so the row further fixes that the damaged chunk is reported before the
  // length is judged.
  testing::write_file(short_data, testing::wav_file({1, 2, 44100, 16, 1}, std::vector<std::uint8_t>(400, 0), 800));
  const std::string not_wav = folder.at("notes.md");
  testing::write_file(not_wav, {'#', ' ', 'h', 'i', '\n'});
  const std::string not_model = folder.at("model.onnx");
  testing::write_file(not_model, {'n', 'o', 'p', 'e'});
  const std::string missing = folder.at("missing.wav");
  const std::string fifo = folder.at("fifo.wav");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // reading it would wait forever

  // The value counts in the last row are channels × bins × frames. An input of 5000 samples has
  // 5000 / 1024 + 1 = 5 frames, so 2 × 2049 × 5 = 20490 values are needed, and one frame less
  // gives 16392.
  const std::vector<FailureCase> cases = {
      {"missing input", testing::model("identity"), missing, Kind::separation, "open " + missing},
      {"input not a WAV file", testing::model("identity"), not_wav, Kind::separation, "open " + not_wav},
      {"input a FIFO", testing::model("identity"), fifo, Kind::separation, "open " + fifo},
      {"48 kHz input", testing::model("identity"), fast, Kind::separation,
       "expected 44100 Hz input, got 48000 (resample upstream)"},
      {"data chunk shorter than its header", testing::model("identity"), short_data, Kind::task,
       "data chunk holds 400 of its 800 bytes"},
      {"missing model", folder.at("none.onnx"), good_input, Kind::separation, "ONNX inference failed"},
      {"model file that is no model", not_model, good_input, Kind::separation, "ONNX inference failed"},
      {"input not named mag", testing::model("wrong_input"), good_input, Kind::separation, "ONNX inference failed"},
      {"integer output", testing::model("integer"), good_input, Kind::separation, "ONNX inference failed"},
      {"no output named vocal_mag", testing::model("wrong_output"), good_input, Kind::task,
       "the model has no output named \"vocal_mag\""},
      {"output one frame short", testing::model("short"), good_input, Kind::task,
       "the model's output \"vocal_mag\" holds 16392 values, 20490 needed"},
  };
  // All rows share one output path and none may create it, so a file left by one row would make
  // the later rows fail as well.
  for (const auto& row : cases) {
    auto separated = separate_wav_file(row.model, row.input, output());
    ASSERT_FALSE(separated) << row.name;
    EXPECT_EQ(separated.error().kind, row.kind) << row.name;
    EXPECT_EQ(separated.error().message, row.message) << row.name;
    EXPECT_FALSE(std::filesystem::exists(output())) << row.name;
  }
}

TEST_F(Separation, UnwritableOutputAnswersTheFileError) {
  // The model and the input are both good, so the missing parent folder is the one thing that can
  // fail here.
  auto separated = separate_wav_file(testing::model("identity"),
                                     input(testing::wav_pcm16(2, 44100, recording(5000, 2))),
                                     folder.at("no-such-folder/out.wav"));
  ASSERT_FALSE(separated);
  EXPECT_EQ(separated.error().kind, Kind::separation);
  EXPECT_EQ(separated.error().message, "No such file or directory (os error 2)");
}

TEST_F(Separation, ChannelsOfDifferentLengthAreRefused) {
  // Both lengths are above the 4096-sample minimum, so the difference between them is what gets
  // reported.
  const std::vector<float> left(5000, 0.0F);
  const std::vector<float> right(4999, 0.0F);
  auto separated = separate_channels(testing::model("identity"), left, right);
  ASSERT_FALSE(separated);
  EXPECT_EQ(separated.error().message, "channel length mismatch: 5000 vs 4999");
}

TEST_F(Separation, WithoutTheRuntimeLibraryItAnswersItsAbsence) {
  auto separated = separate_wav_file(testing::model("identity"),
                                     input(testing::wav_pcm16(2, 44100, recording(5000, 2))), output(),
                                     "/nonexistent/libonnxruntime.so.1");
  ASSERT_FALSE(separated);
  EXPECT_EQ(separated.error().kind, Kind::separation);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; the text after the prefix is left open.
  EXPECT_EQ(separated.error().message.rfind("ONNX Runtime is not available: ", 0), 0U) << separated.error().message;
  EXPECT_FALSE(std::filesystem::exists(output()));
}

TEST_F(Separation, TwoSeparationsCanRunAtOnce) {
  const auto samples = recording(30000, 2);
  std::vector<float> left;
  std::vector<float> right;
  for (std::size_t i = 0; i < samples.size(); i += 2) {
    left.push_back(samples[i] / 32768.0F);
    right.push_back(samples[i + 1] / 32768.0F);
  }
  // Every slot starts as an error, so a slot that no thread filled would fail the checks below.
  // The vector keeps its size while the threads run, and each thread assigns only its own element,
  // so no lock is needed.
  std::vector<Expected<StereoSamples, SeparationError>> results(4, unexpected(SeparationError{}));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while threads start. The
    // channels and results are shared by reference and must outlive the threads.
    threads.emplace_back([&, i] { results[i] = separate_channels(testing::model("identity"), left, right); });
  }
  // Joining comes before any result is read and before any assertion can leave the function with a
  // thread still running.
  for (auto& thread : threads) {
    thread.join();
  }
  for (const auto& result : results) {
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_EQ(result->left.size(), left.size());
    EXPECT_NEAR(result->left[12345], left[12345], 1e-4);
    EXPECT_NEAR(result->right[20000], right[20000], 1e-4);
  }
}

TEST_F(Separation, TheRuntimeLogsNothingToStandardError) {
  const std::vector<float> samples(5000, 0.1F);
  // This model makes the runtime warn about an initializer no node uses.
  const std::string model = testing::model("unused_initializer");
  const std::string captured = folder.at("stderr.txt");
  // Descriptor 2 itself is redirected, so output from the runtime library is caught whichever
  // stream it goes through. The saved copy is put back before the first assertion, so a failure
  // cannot leave later tests writing to the captured file.
  const int saved = ::dup(2);
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, 2);
  auto separated = separate_channels(model, samples, samples);
  ::dup2(saved, 2);
  ::close(file);
  ::close(saved);
  // An empty log proves something only if the separation ran to its end.
  ASSERT_TRUE(separated) << separated.error().message;
  EXPECT_TRUE(testing::read_file(captured).empty());
}

}  // namespace orlumi::audio
