#pragma once
// Fixtures shared by the audio tests: temporary folders, WAV files built byte
// by byte, and the tiny ONNX models that the tests generate.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::audio::testing {

/// A fresh folder below the system's temporary folder, removed with everything in it.
using orlumi::testing_support::TempFolder;

/// The fmt chunk of a fixture.
struct WavFormat {
  std::uint16_t code = 1;  ///< 1 integer PCM, 3 float, 0xFFFE extensible
  std::uint16_t channels = 1;
  std::uint32_t sample_rate = 44100;
  std::uint16_t bits = 16;
  std::uint16_t sub_format = 1;  ///< the plain code inside an extensible header
};

/// A WAV file holding `data` as its data chunk; `declared_data_size` overrides
/// the size written in the chunk header, and `extra_chunk` inserts an
/// odd-sized chunk before the data.
std::vector<std::uint8_t> wav_file(const WavFormat& format, const std::vector<std::uint8_t>& data,
                                   std::int64_t declared_data_size = -1, bool extra_chunk = false);

/// 16-bit PCM WAV of interleaved samples.
std::vector<std::uint8_t> wav_pcm16(std::uint16_t channels, std::uint32_t sample_rate,
                                    const std::vector<std::int16_t>& samples);

/// Writes bytes to a file.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
/// Reads a whole file.
std::vector<std::uint8_t> read_file(const std::string& path);

/// A stretch of equal frames in the file that SDL's disk driver writes
/// (32-bit float stereo): the level of both channels, or kChannelsDiffer.
struct Stretch {
  float level;
  std::size_t frames;
};
inline constexpr float kChannelsDiffer = 99.0F;

/// What the disk driver has written to `raw_file` so far, as stretches.
std::vector<Stretch> read_stretches(const std::string& raw_file);

/// Reads `raw_file` until `done` holds for its stretches: true, or false
/// after 30 s. Tests wait for what they hear instead of for the clock.
bool wait_for_output(const std::string& raw_file, const std::function<bool(const std::vector<Stretch>&)>& done);

/// True when the output ends in at least `frames` of silence right after a stretch at `level`.
bool ends_in_silence_after(const std::vector<Stretch>& stretches, float level, std::size_t frames);

/// The first stretches, for failure messages.
std::string describe(const std::vector<Stretch>& stretches);

/// The path of one of the generated models (identity, zero, half, loud,
/// wrong_output, wrong_input, integer, short, nan), built on first use.
std::string model(const std::string& name);

/// True when this build knows where ONNX Runtime lives.
bool have_onnx_runtime();

}  // namespace orlumi::audio::testing
