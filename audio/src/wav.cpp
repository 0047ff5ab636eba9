/*
 * Decodes RIFF/WAVE bytes into interleaved float samples, and writes two float channels as a
 * 16-bit stereo file. Decoding walks the chunks until it has both a format and a data position,
 * then checks the data size against both the format and the buffer before it converts the samples
 * one by one. The byte readers and the sample conversion test no bounds, so they depend on those
 * checks having run first. Writing builds the complete file in memory, header first, and hands it
 * over in a single call. Failures come back as values with a message.
 */
#include "orlumi/audio/wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "orlumi/core/files.hpp"

namespace orlumi::audio {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct Format {
  std::uint16_t code = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
};

// Reads little-endian integers from a byte buffer.
struct Reader {
  // Nothing here checks bounds: the caller makes sure that the two or four bytes from the given
  // offset lie inside this span.
  std::span<const std::uint8_t> bytes;

  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  }
  // The array type takes four characters plus the terminator, and the terminator is left out of
  // the comparison. That is why "fmt " needs its trailing space.
  bool tag(std::size_t at, const char (&text)[5]) const { return std::memcmp(bytes.data() + at, text, 4) == 0; }
};

}  // namespace

static Unexpected<WavError> invalid(std::string message) { return unexpected(WavError{WavError::Kind::invalid, std::move(message)}); }

// The caller must already have checked that size bytes from at lie in the buffer; here size is
// compared only with the offsets about to be read.
static Expected<Format, WavError> parse_format(const Reader& reader, std::size_t at, std::uint32_t size) {
  if (size < 16) {
    return invalid("fmt chunk is too short");
  }
  Format format;
  format.code = reader.u16(at);
  format.channels = reader.u16(at + 2);
  format.sample_rate = reader.u32(at + 4);
  format.block_align = reader.u16(at + 12);
  format.bits = reader.u16(at + 14);
  if (format.code == kFormatExtensible) {
    // The sub-format GUID begins with the plain format code.
    if (size < 40) {
      return invalid("extensible fmt chunk is too short");
    }
    // Offset 24 follows the 16 basic bytes, a 2-byte extension size, 2 bytes of valid bits and a
    // 4-byte channel mask. The code found here replaces the extensible one, so it passes the same
    // checks below as a plain format.
    format.code = reader.u16(at + 24);
  }
  if (format.channels == 0) {
    return invalid("no channels");
  }
  if (format.sample_rate == 0) {
    return invalid("sample rate 0");
  }
  const bool integer = format.code == kFormatPcm &&
                       (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  const bool floating = format.code == kFormatFloat && format.bits == 32;
  if (!integer && !floating) {
    return invalid("unsupported sample format " + std::to_string(format.code) + " with " +
                   std::to_string(format.bits) + " bits");
  }
  // For 16-bit stereo this expects 2 * (16 / 8) = 4. With channels and bits already known to be
  // non-zero, it also guarantees a non-zero block_align, which decode_wav divides by.
  if (format.block_align != format.channels * (format.bits / 8)) {
    return invalid("block alignment " + std::to_string(format.block_align) + " does not match the format");
  }
  return format;
}

// Integer samples are divided by the magnitude of their most negative value, so they start at
// exactly -1. The bit depth must be one that parse_format accepts, because everything other than
// 8, 16 and 24 is read as four bytes.
static float sample_at(const std::uint8_t* at, const Format& format) {
  switch (format.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
      // becomes 0.9921875.
      return static_cast<float>(static_cast<int>(at[0]) - 128) / 128.0F;
    case 16: {
      const auto value = static_cast<std::int16_t>(at[0] | (at[1] << 8));
      return static_cast<float>(value) / 32768.0F;
    }
    case 24: {
      const std::uint32_t raw = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                (static_cast<std::uint32_t>(at[2]) << 16);
      // Moving the 24 bits to the top puts their sign bit where int32 has its own, and the
      // division brings the value back down. Bytes FF FF FF become 0xFFFFFF00, which is -256, and
      // then -1.
      const auto value = static_cast<std::int32_t>(raw << 8) / 256;  // sign-extended
      return static_cast<float>(value) / 8388608.0F;
    }
    default: {
      const std::uint32_t raw = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
      // Float samples keep their exact bits, so values outside -1 to 1 and NaN pass through
      // unchanged.
      if (format.code == kFormatFloat) {
        float value = 0;
        std::memcpy(&value, &raw, sizeof value);
        return value;
      }
      return static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.0F;
    }
  }
}

Expected<WavAudio, WavError> decode_wav(std::span<const std::uint8_t> bytes) {
  const Reader reader{bytes};
  if (bytes.size() < 12 || !reader.tag(0, "RIFF") || !reader.tag(8, "WAVE")) {
    return invalid("not a RIFF/WAVE file");
  }
  std::optional<Format> format;
  std::optional<std::size_t> data_at;
  std::uint32_t data_size = 0;
  std::size_t at = 12;
  // The RIFF size field is often wrong in the wild; the chunks themselves are walked instead.
  while (bytes.size() - at >= 8 && !(format && data_at)) {
    const std::uint32_t size = reader.u32(at + 4);
    const std::size_t body = at + 8;
    if (reader.tag(at, "data")) {
      data_at = body;
      data_size = size;
      if (bytes.size() - body < size) {
        break;  // a short data chunk is reported once the format is known
      }
    } else if (reader.tag(at, "fmt ")) {
      if (bytes.size() - body < size) {
        return invalid("fmt chunk extends past the end of the file");
      }
      auto parsed = parse_format(reader, body, size);
      if (!parsed) {
        return unexpected(std::move(parsed).error());
      }
      format = *parsed;
    } else if (bytes.size() - body < size) {
      break;
    }
    // Chunks are padded to an even length that the size field does not count: a size of 3 moves on
    // by 4 bytes.
    at = body + size + (size & 1U);
    // A last odd chunk without its padding byte puts at one past the end. Stopping here keeps the
    // unsigned subtraction in the loop condition from wrapping around.
    if (at > bytes.size()) {
      break;
    }
  }
  if (!format) {
    return invalid("no fmt chunk");
  }
  if (!data_at) {
    return invalid("no data chunk");
  }
  // Whole frames are checked against the declared size, before truncation, so a header that is
  // wrong in itself is reported as invalid even when the data is short as well.
  if (data_size % format->block_align != 0) {
    return invalid("data chunk does not hold whole frames");
  }
  const std::size_t available = bytes.size() - *data_at;
  if (available < data_size) {
    return unexpected(WavError{WavError::Kind::truncated, "data chunk holds " + std::to_string(available) + " of its " +
                                                              std::to_string(data_size) + " bytes"});
  }

  WavAudio audio;
  audio.channels = format->channels;
  audio.sample_rate = format->sample_rate;
  // The width is that of one channel's sample, so count covers all channels and the samples stay
  // interleaved as in the file.
  const std::size_t width = format->bits / 8U;
  const std::size_t count = data_size / width;
  audio.samples.reserve(count);
  const std::uint8_t* data = bytes.data() + *data_at;
  for (std::size_t i = 0; i < count; ++i) {
    audio.samples.push_back(sample_at(data + i * width, *format));
  }
  return audio;
}

Expected<WavAudio, WavError> read_wav(const std::string& path) {
  auto bytes = files::read_file_bytes(path);
  if (!bytes) {
    // A file that cannot be read has the same kind as a malformed one; the message tells them
    // apart.
    return invalid(std::move(bytes).error());
  }
  return decode_wav(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

std::int16_t to_pcm16(float sample) {
  // NaN would pass both comparisons of the clamp, and converting it to an integer is undefined.
  if (std::isnan(sample)) {
    return 0;
  }
  const float clamped = sample < -1.0F ? -1.0F : (sample > 1.0F ? 1.0F : sample);
  // The scale is 32767 on both sides, so -1 gives -32767 and 1 cannot overflow. Fractions are cut
  // towards zero: 0.5 gives 16383.
  return static_cast<std::int16_t>(std::trunc(clamped * 32767.0F));
}

static void put_u16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFFU));
  out.push_back(static_cast<char>(value >> 8));
}

static void put_u32(std::string& out, std::uint32_t value) {
  put_u16(out, static_cast<std::uint16_t>(value & 0xFFFFU));
  put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

Expected<void> write_wav_stereo16(const std::string& path, std::span<const float> left, std::span<const float> right,
                                  std::uint32_t sample_rate) {
  // Samples of the longer channel beyond the end of the shorter one are dropped.
  const std::size_t frames = std::min(left.size(), right.size());
  const std::uint64_t data_size = static_cast<std::uint64_t>(frames) * 4U;
  // The RIFF size field has 32 bits and holds the data plus 36 header bytes, so the sum has to fit
  // and not just the data. Counting in 64 bits keeps the multiplication above from wrapping first.
  if (data_size > std::numeric_limits<std::uint32_t>::max() - 36U) {
    return unexpected("the output is too long for a WAV file");
  }
  std::string file;
  file.reserve(44 + data_size);
  file += "RIFF";
  // The RIFF size leaves out its own 8 bytes of tag and size, hence 36 of the 44 header bytes.
  put_u32(file, static_cast<std::uint32_t>(36U + data_size));
  file += "WAVEfmt ";
  put_u32(file, 16);
  put_u16(file, kFormatPcm);
  put_u16(file, 2);
  put_u32(file, sample_rate);
  put_u32(file, sample_rate * 4U);
  put_u16(file, 4);
  put_u16(file, 16);
  file += "data";
  put_u32(file, static_cast<std::uint32_t>(data_size));
  for (std::size_t i = 0; i < frames; ++i) {
    put_u16(file, static_cast<std::uint16_t>(to_pcm16(left[i])));
    put_u16(file, static_cast<std::uint16_t>(to_pcm16(right[i])));
  }
  return files::write_in_place(path, file);
}

}  // namespace orlumi::audio
