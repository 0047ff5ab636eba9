/*
 * Covers both directions of WAV handling: decoding bytes to floats, and writing two float channels
 * as 16-bit stereo. Decoding is driven by tables of files built in memory, one of accepted formats
 * and one of refusals with their exact messages. The writer is checked by reading its file back,
 * which shows that the two scales differ: writing multiplies by 32767 and reading divides by
 * 32768.
 */
#include "orlumi/audio/wav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "audio_fixtures.hpp"

namespace orlumi::audio {

using testing::WavFormat;
using testing::wav_file;
using testing::wav_pcm16;

// Keeps the low `width` bytes of each value, lowest first, so 0x800000 with width 3 becomes 00 00
// 80. Higher bytes are dropped.
static std::vector<std::uint8_t> little_endian(std::initializer_list<std::uint32_t> values, unsigned width) {
  std::vector<std::uint8_t> out;
  for (const std::uint32_t value : values) {
    for (unsigned byte = 0; byte < width; ++byte) {
      out.push_back(static_cast<std::uint8_t>((value >> (8 * byte)) & 0xFFU));
    }
  }
  return out;
}

static std::uint32_t float_bits(float value) {
  std::uint32_t bits = 0;
  // Copying the bytes gives the stored pattern of the float, where a cast would convert its value.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The expected samples are interleaved in file order, so a stereo row lists left, then right.
struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::uint16_t channels;
  std::uint32_t rate;
  std::vector<float> samples;
};

TEST(DecodeWav, ReadsEveryAcceptedFormatInFileOrder) {
  // Integers are divided by half their range. In 16 bits 0xC000 is -16384, which gives -0.5; in 8
  // bits the midpoint 128 is taken off first, so 255 gives 127 / 128 and 0 gives -1. The
  // extensible rows carry 0xFFFE as their format and the actual one, 1 for integers or 3 for
  // floats, as the last value.
  const std::vector<DecodeCase> cases = {
      {"16-bit mono", wav_pcm16(1, 22050, {0, 16384, -32768, 32767}), 1, 22050, {0.0F, 0.5F, -1.0F, 32767.0F / 32768}},
      {"16-bit stereo after an odd-sized chunk",
       wav_file({1, 2, 44100, 16, 1}, little_endian({0x4000, 0xC000}, 2), -1, true), 2, 44100, {0.5F, -0.5F}},
      {"8-bit is unsigned", wav_file({1, 1, 8000, 8, 1}, {128, 255, 0}), 1, 8000, {0.0F, 127.0F / 128, -1.0F}},
      {"24-bit", wav_file({1, 1, 48000, 24, 1}, little_endian({0x400000, 0x800000}, 3)), 1, 48000, {0.5F, -1.0F}},
      {"32-bit integer", wav_file({1, 1, 48000, 32, 1}, little_endian({0x40000000U, 0x80000000U}, 4)), 1, 48000,
       {0.5F, -1.0F}},
      {"32-bit float is taken as stored",
       wav_file({3, 1, 44100, 32, 3}, little_endian({float_bits(0.25F), float_bits(-2.0F)}, 4)), 1, 44100,
       {0.25F, -2.0F}},
      {"extensible 16-bit", wav_file({0xFFFE, 2, 44100, 16, 1}, little_endian({0x2000, 0xE000}, 2)), 2, 44100,
       {0.25F, -0.25F}},
      {"extensible float", wav_file({0xFFFE, 1, 44100, 32, 3}, little_endian({float_bits(0.75F)}, 4)), 1, 44100,
       {0.75F}},
      {"no samples at all", wav_pcm16(2, 44100, {}), 2, 44100, {}},
  };
  for (const auto& row : cases) {
    auto decoded = decode_wav(row.bytes);
    ASSERT_TRUE(decoded) << row.name << ": " << decoded.error().message;
    EXPECT_EQ(decoded->channels, row.channels) << row.name;
    EXPECT_EQ(decoded->sample_rate, row.rate) << row.name;
    // Exact comparison works because each expected value is a fraction over a power of two that a
    // float holds without rounding.
    EXPECT_EQ(decoded->samples, row.samples) << row.name;
  }
}

struct RefusalCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // The kind matters to callers: the separation tests expect a truncated file to keep this
  // message, but a file that is not WAV to be reported as "open" and its path.
  WavError::Kind kind;
  std::string message;
};

TEST(DecodeWav, RefusesWhatItCannotRead) {
  auto not_riff = wav_pcm16(1, 44100, {1});
  not_riff[3] = 'X';
  auto no_data = wav_pcm16(1, 44100, {});
  // In the 44-byte header the data chunk's name is at byte 36 and the fmt chunk's at byte 12.
  // Renaming one leaves its size intact, so the reader can step over it as an unknown chunk and
  // then finds the needed one missing.
  std::memcpy(no_data.data() + 36, "junk", 4);
  auto no_format = wav_pcm16(1, 44100, {1});
  std::memcpy(no_format.data() + 12, "junk", 4);
  using Kind = WavError::Kind;
  // The half-frame row has 6 bytes where a 16-bit stereo frame takes 4, so one and a half frames.
  const std::vector<RefusalCase> cases = {
      {"empty", {}, Kind::invalid, "not a RIFF/WAVE file"},
      {"not RIFF", not_riff, Kind::invalid, "not a RIFF/WAVE file"},
      {"no fmt chunk", no_format, Kind::invalid, "no fmt chunk"},
      {"no data chunk", no_data, Kind::invalid, "no data chunk"},
      {"no channels", wav_file({1, 0, 44100, 16, 1}, {}), Kind::invalid, "no channels"},
      {"12-bit", wav_file({1, 1, 44100, 12, 1}, {}), Kind::invalid, "unsupported sample format 1 with 12 bits"},
      {"64-bit float", wav_file({3, 1, 44100, 64, 3}, {}), Kind::invalid, "unsupported sample format 3 with 64 bits"},
      {"half a stereo frame", wav_file({1, 2, 44100, 16, 1}, {0, 0, 0, 0, 0, 0}), Kind::invalid,
       "data chunk does not hold whole frames"},
      {"data shorter than declared", wav_file({1, 1, 44100, 16, 1}, {0, 0, 0, 0}, 8), Kind::truncated,
       "data chunk holds 4 of its 8 bytes"},
  };
  for (const auto& row : cases) {
    auto decoded = decode_wav(row.bytes);
    ASSERT_FALSE(decoded) << row.name;
    EXPECT_EQ(decoded.error().kind, row.kind) << row.name;
    EXPECT_EQ(decoded.error().message, row.message) << row.name;
  }
}

TEST(ReadWav, MissingFileIsInvalid) {
  auto read = read_wav("/nonexistent/orlumi/input.wav");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, WavError::Kind::invalid);
  EXPECT_EQ(read.error().message, "No such file or directory (os error 2)");
}

TEST(ToPcm16, ClampsScalesAndTruncatesTowardZero) {
  // The scale is 32767 on both sides, so -1 gives -32767 and -32768 is never produced. 0.5 gives
  // 16383.5, cut to 16383, and -0.00004 gives -1.31, cut to -1.
  const std::vector<std::pair<float, std::int16_t>> cases = {
      {0.0F, 0},        {0.5F, 16383},      {-0.5F, -16383},  {1.0F, 32767},
      {-1.0F, -32767},  {1.5F, 32767},      {-7.0F, -32767},  {0.00002F, 0},
      {-0.00004F, -1},  {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 32767},
  };
  for (const auto& [sample, expected] : cases) {
    EXPECT_EQ(to_pcm16(sample), expected) << sample;
  }
}

TEST(WriteWavStereo16, WritesAStereo16BitFileTheReaderReadsBack) {
  testing::TempFolder folder;
  const std::string path = folder.at("out.wav");
  testing::write_file(path, std::vector<std::uint8_t>(1000, 7));  // replaced, not appended to
  const std::vector<float> left{0.5F, 2.0F, std::numeric_limits<float>::quiet_NaN()};
  const std::vector<float> right{-0.5F, -2.0F, 0.25F};
  ASSERT_TRUE(write_wav_stereo16(path, left, right, 44100));

  const auto bytes = testing::read_file(path);
  // A 44-byte header and three frames of 4 bytes; any rest of the 1000 old bytes would show here.
  EXPECT_EQ(bytes.size(), 44U + 12U);
  auto read = read_wav(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->channels, 2);
  EXPECT_EQ(read->sample_rate, 44100U);
  // Left and right alternate. Full scale comes back as 32767 / 32768 rather than 1, and 0.25 is
  // stored as 8191.75 cut to 8191.
  const std::vector<float> expected{16383.0F / 32768, -16383.0F / 32768, 32767.0F / 32768,
                                    -32767.0F / 32768, 0.0F,             8191.0F / 32768};
  EXPECT_EQ(read->samples, expected);
}

TEST(WriteWavStereo16, AnswersTheFileErrorText) {
  const std::vector<float> samples{0.0F};
  auto written = write_wav_stereo16("/nonexistent/orlumi/out.wav", samples, samples, 44100);
  ASSERT_FALSE(written);
  // The writer's error is the text itself, with no kind beside it, unlike the reader's.
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
}

}  // namespace orlumi::audio
