#include "audio_fixtures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "orlumi/audio/vocal_model.hpp"

namespace orlumi::audio::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orlumi-audio-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  m_path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

static void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFU));
}

static void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFFU);
  put16(out, value >> 16);
}

static void put_tag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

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
    put16(body, 22);
    put16(body, format.bits);
    put32(body, 0);
    put16(body, format.sub_format);
    const std::uint8_t guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), std::begin(guid_tail), std::end(guid_tail));
  }
  if (extra_chunk) {
    put_tag(body, "LIST");
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size, padded
  }
  put_tag(body, "data");
  put32(body, declared_data_size >= 0 ? static_cast<std::uint32_t>(declared_data_size)
                                      : static_cast<std::uint32_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());

  std::vector<std::uint8_t> file;
  put_tag(file, "RIFF");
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
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string model(const std::string& name) {
  // Built once per test process, kept until it exits.
  static const std::unique_ptr<TempFolder> folder = [] {
    auto made = std::make_unique<TempFolder>();
    const std::string command = std::string(ORLUMI_SYSTEM_PYTHON) + " " + ORLUMI_SOURCE_DIR +
                                "/audio/tests/make_models.py " + made->path();
    if (std::system(command.c_str()) != 0) {
      ADD_FAILURE() << "could not build the test models: " << command;
    }
    return made;
  }();
  return folder->file(name + ".onnx");
}

bool have_onnx_runtime() { return !onnx_runtime_library().empty(); }

}  // namespace orlumi::audio::testing
