#pragma once
// RIFF/WAVE files: the reader behind playback and separation, and the 16-bit
// stereo writer of the separated voice.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::audio {

/// The samples of a WAV file as 32-bit floats, frames interleaved.
struct WavAudio {
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  /// Every sample of the data chunk in file order: integer formats divided by
  /// 2^(bits - 1) (8-bit data is unsigned and centred first), floats as stored.
  std::vector<float> samples;

  /// Number of whole frames.
  std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

/// Why a WAV file could not be read.
struct WavError {
  enum class Kind {
    invalid,    ///< missing, unreadable, or not a WAV file this reader accepts
    truncated,  ///< the data chunk ends before the size its header declares
  };
  Kind kind = Kind::invalid;
  std::string message;
};

/// Decodes a whole WAV file held in memory. Accepts integer PCM of 8, 16, 24
/// or 32 bits and 32-bit float, plain or in the extensible format, with any
/// number of channels and any sample rate. Refuses a file without channels and
/// a data chunk that does not hold whole frames.
Expected<WavAudio, WavError> decode_wav(std::span<const std::uint8_t> bytes);

/// Reads and decodes the WAV file at `path`; a file that cannot be read (or
/// is not a regular file) is `invalid`, with the file error's text.
Expected<WavAudio, WavError> read_wav(const std::string& path);

/// One sample as written to 16-bit PCM: clamped to [-1, 1], scaled by 32767
/// and truncated toward zero; NaN becomes 0.
std::int16_t to_pcm16(float sample);

/// Creates (or truncates) `path` and writes the two channels as a 16-bit PCM
/// stereo WAV file, left then right in each frame. The channels must be
/// equally long. The error is the file error's text, "DESCRIPTION (os error N)".
/// The file is built in memory and written in one go.
Expected<void> write_wav_stereo16(const std::string& path, std::span<const float> left, std::span<const float> right,
                                  std::uint32_t sample_rate);

}  // namespace orlumi::audio
