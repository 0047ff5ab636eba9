/*
 * Builds WAV files in memory, reads back what SDL's disk driver wrote and generates the ONNX
 * models for the audio tests. The raw output is reduced to stretches of equal level, and tests
 * poll those stretches until a condition holds instead of sleeping for a fixed time. The header is
 * written field by field, without the decoder's code, so that a test can also declare sizes that
 * do not match the data.
 */
#include "audio_fixtures.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "orlumi/audio/vocal_model.hpp"

namespace orlumi::audio::testing {

static void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFU));
}

static void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFFU);
  put16(out, value >> 16);
}

static void put_tag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The chunks are collected in body first, because the RIFF header in front of them needs their
// total length.
std::vector<std::uint8_t> wav_file(const WavFormat& format, const std::vector<std::uint8_t>& data,
                                   std::int64_t declared_data_size, bool extra_chunk) {
  std::vector<std::uint8_t> body;
  put_tag(body, "WAVE");
  put_tag(body, "fmt ");
  const bool extensible = format.code == 0xFFFE;
  put32(body, extensible ? 40 : 16);
  put16(body, format.code);
  put16(body, format.channels);
  put32(body, format.sample_rate);
  const std::uint32_t block = format.channels * (format.bits / 8U);
  put32(body, format.sample_rate * block);
  put16(body, block);
  put16(body, format.bits);
  if (extensible) {
    // The extension has 22 bytes: 2 of valid bits, 4 of channel mask and 16 of GUID. With the 16
    // basic bytes and this 2-byte field they make the 40 declared above.
    put16(body, 22);
    put16(body, format.bits);
    put32(body, 0);
    // This lands at offset 24 of the chunk, where the decoder looks for the plain format code.
    put16(body, format.sub_format);
    const std::uint8_t guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), std::begin(guid_tail), std::end(guid_tail));
  }
  if (extra_chunk) {
    put_tag(body, "LIST");
    // The declared size is 3 although 4 bytes follow, so a reader that ignores the padding looks
    // for the data chunk one byte too early.
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
  }
  put_tag(body, "data");
  // Any negative value stands for the real size, which leaves 0 usable as a declared size.
  put32(body, declared_data_size >= 0 ? static_cast<std::uint32_t>(declared_data_size)
                                      : static_cast<std::uint32_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());

  std::vector<std::uint8_t> file;
  put_tag(file, "RIFF");
  // Counts the bytes really present, including the WAVE tag, even when the data chunk declares
  // another size.
  put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<std::uint8_t> wav_pcm16(std::uint16_t channels, std::uint32_t sample_rate,
                                    const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> data;
  data.reserve(samples.size() * 2);
  for (const std::int16_t sample : samples) {
    put16(data, static_cast<std::uint16_t>(sample));
  }
  return wav_file({1, channels, sample_rate, 16, 1}, data);
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  // In one read: the tests poll growing output files of several megabytes.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A file that does not exist yet reads as empty, so polling can begin before the driver has
  // created it.
  if (!in) {
    return {};
  }
  // The stream was opened at its end, so its position is the file's size.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Keeps just the bytes that were really read.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::vector<Stretch> read_stretches(const std::string& raw_file) {
  const auto bytes = read_file(raw_file);
  std::vector<Stretch> stretches;
  // One frame is two 4-byte floats. An incomplete frame at the end of a growing file is left out:
  // 20 bytes give 2 frames.
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    float left = 0;
    float right = 0;
    std::memcpy(&left, bytes.data() + at, 4);
    std::memcpy(&right, bytes.data() + at + 4, 4);
    // Neighbouring frames whose channels differ share this one marker and merge into a single
    // stretch, whatever their values.
    const float level = left == right ? left : kChannelsDiffer;
    if (stretches.empty() || stretches.back().level != level) {
      // Starts at 0 because the line after the branch counts this frame too.
      stretches.push_back({level, 0});
    }
    ++stretches.back().frames;
  }
  return stretches;
}

bool wait_for_output(const std::string& raw_file, const std::function<bool(const std::vector<Stretch>&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // The whole file is read again on each pass, so done sees the output from its start and must
    // cope with an empty list.
    if (done(read_stretches(raw_file))) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The level is compared exactly, which suits clips whose level is a binary fraction, such as 8192
// / 32768 = 0.25.
bool ends_in_silence_after(const std::vector<Stretch>& stretches, float level, std::size_t frames) {
  const std::size_t count = stretches.size();
  return count >= 2 && stretches[count - 1].level == 0.0F && stretches[count - 1].frames >= frames &&
         stretches[count - 2].level == level;
}

std::string describe(const std::vector<Stretch>& stretches) {
  std::string text = std::to_string(stretches.size()) + " stretches: ";
  // Stops after 12 stretches to keep messages short; the total in front still shows how many there
  // are.
  for (std::size_t i = 0; i < stretches.size() && i < 12; ++i) {
    text += std::to_string(stretches[i].level) + " x" + std::to_string(stretches[i].frames) + "; ";
  }
  return text;
}

std::string model(const std::string& name) {
  // Built once per test process, kept until it exits.
  static const std::unique_ptr<TempFolder> folder = [] {
    auto made = std::make_unique<TempFolder>();
    const std::string command = std::string(ORLUMI_SYSTEM_PYTHON) + " " + ORLUMI_SOURCE_DIR +
                                "/audio/tests/make_models.py " + made->path();
    // A failed build is recorded as a test failure but does not stop here: the path is still
    // returned, and the file behind it may not exist.
    if (std::system(command.c_str()) != 0) {
      ADD_FAILURE() << "could not build the test models: " << command;
    }
    return made;
  }();
  return folder->at(name + ".onnx");
}

bool have_onnx_runtime() { return !onnx_runtime_library().empty(); }

}  // namespace orlumi::audio::testing
