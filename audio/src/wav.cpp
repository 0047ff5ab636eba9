#include "orlumi/audio/wav.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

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
  std::span<const std::uint8_t> bytes;

  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  }
  bool tag(std::size_t at, const char (&text)[5]) const { return std::memcmp(bytes.data() + at, text, 4) == 0; }
};

}  // namespace

static std::string os_error_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

static Unexpected<WavError> invalid(std::string message) { return unexpected(WavError{WavError::Kind::invalid, std::move(message)}); }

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
  if (format.block_align != format.channels * (format.bits / 8)) {
    return invalid("block alignment " + std::to_string(format.block_align) + " does not match the format");
  }
  return format;
}

static float sample_at(const std::uint8_t* at, const Format& format) {
  switch (format.bits) {
    case 8:
      return static_cast<float>(static_cast<int>(at[0]) - 128) / 128.0F;
    case 16: {
      const auto value = static_cast<std::int16_t>(at[0] | (at[1] << 8));
      return static_cast<float>(value) / 32768.0F;
    }
    case 24: {
      const std::uint32_t raw = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                (static_cast<std::uint32_t>(at[2]) << 16);
      const auto value = static_cast<std::int32_t>(raw << 8) / 256;  // sign-extended
      return static_cast<float>(value) / 8388608.0F;
    }
    default: {
      const std::uint32_t raw = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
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
    at = body + size + (size & 1U);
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
  const std::size_t width = format->bits / 8U;
  const std::size_t count = data_size / width;
  audio.samples.reserve(count);
  const std::uint8_t* data = bytes.data() + *data_at;
  for (std::size_t i = 0; i < count; ++i) {
    audio.samples.push_back(sample_at(data + i * width, *format));
  }
  return audio;
}

static Expected<std::vector<std::uint8_t>, WavError> read_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return invalid(os_error_text(errno));
  }
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 1 << 16> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return invalid(os_error_text(error));
    }
    if (got == 0) {
      break;
    }
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  ::close(fd);
  return bytes;
}

Expected<WavAudio, WavError> read_wav(const std::string& path) {
  auto bytes = read_file(path);
  if (!bytes) {
    return unexpected(std::move(bytes).error());
  }
  return decode_wav(*bytes);
}

std::int16_t to_pcm16(float sample) {
  if (std::isnan(sample)) {
    return 0;
  }
  const float clamped = sample < -1.0F ? -1.0F : (sample > 1.0F ? 1.0F : sample);
  return static_cast<std::int16_t>(std::trunc(clamped * 32767.0F));
}

static void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

static void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFU));
  }
}

static void put_tag(std::vector<std::uint8_t>& out, const char (&text)[5]) { out.insert(out.end(), text, text + 4); }

static Expected<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0) {
      return unexpected(os_error_text(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Expected<void> write_wav_stereo16(const std::string& path, std::span<const float> left, std::span<const float> right,
                                  std::uint32_t sample_rate) {
  const std::size_t frames = std::min(left.size(), right.size());
  const std::uint64_t data_size = static_cast<std::uint64_t>(frames) * 4U;
  if (data_size > std::numeric_limits<std::uint32_t>::max() - 36U) {
    return unexpected("the output is too long for a WAV file");
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return unexpected(os_error_text(errno));
  }
  std::vector<std::uint8_t> block;
  block.reserve(44);
  put_tag(block, "RIFF");
  put_u32(block, static_cast<std::uint32_t>(36U + data_size));
  put_tag(block, "WAVE");
  put_tag(block, "fmt ");
  put_u32(block, 16);
  put_u16(block, kFormatPcm);
  put_u16(block, 2);
  put_u32(block, sample_rate);
  put_u32(block, sample_rate * 4U);
  put_u16(block, 4);
  put_u16(block, 16);
  put_tag(block, "data");
  put_u32(block, static_cast<std::uint32_t>(data_size));

  Expected<void> written = write_all(fd, block);
  constexpr std::size_t kFramesPerBlock = 1 << 14;
  for (std::size_t start = 0; written && start < frames; start += kFramesPerBlock) {
    const std::size_t end = std::min(frames, start + kFramesPerBlock);
    block.clear();
    for (std::size_t i = start; i < end; ++i) {
      put_u16(block, static_cast<std::uint16_t>(to_pcm16(left[i])));
      put_u16(block, static_cast<std::uint16_t>(to_pcm16(right[i])));
    }
    written = write_all(fd, block);
  }
  if (::close(fd) != 0 && written) {
    return unexpected(os_error_text(errno));
  }
  return written;
}

}  // namespace orlumi::audio
