#pragma once
// Real Markdown for the benchmarks: the documentation that installed Debian
// packages ship, gathered into one file by bench/corpus/gather.sh (which
// scripts/bench runs first). Notes of any size and whole workspaces are cut
// from it at line boundaries, so every note is text a person wrote.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace orlumi::bench {

/// The folder the gather script wrote to: $ORLUMI_BENCH_CORPUS, or the build's own.
inline std::filesystem::path corpus_folder() {
  if (const char* folder = std::getenv("ORLUMI_BENCH_CORPUS")) {
    return folder;
  }
  return ORLUMI_BENCH_CORPUS_DIR;
}

/// The whole real corpus, or nothing (with a message) when it was not gathered.
inline const std::optional<std::string>& real_corpus() {
  static const std::optional<std::string> text = []() -> std::optional<std::string> {
    const std::filesystem::path path = corpus_folder() / "real.md";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "real corpus missing (%s): run bench/corpus/gather.sh %s\n", path.c_str(),
                   corpus_folder().c_str());
      return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }();
  return text;
}

/// About `bytes` bytes of real Markdown, ending at a line end: the corpus from
/// its start, repeated when it is shorter than asked.
inline std::string real_note(std::size_t bytes) {
  const std::string& corpus = *real_corpus();
  std::string note;
  note.reserve(bytes + corpus.size());
  while (note.size() < bytes) {
    const std::size_t want = bytes - note.size();
    if (want >= corpus.size()) {
      note += corpus;
      continue;
    }
    const std::size_t feed = corpus.find('\n', want);
    note.append(corpus, 0, feed == std::string::npos ? corpus.size() : feed + 1);
  }
  return note;
}

/// Cuts `text` into `note_count` notes of about `note_bytes` each (a note ends
/// before a heading line when one starts within half a note after the size is
/// reached, else at the next line end), wrapping round the text when it runs
/// out, and writes them into `root` in folders of 100 notes. Returns the bytes
/// written.
inline std::size_t write_real_workspace(const std::filesystem::path& root, std::string_view text,
                                        std::uint32_t note_count, std::size_t note_bytes) {
  std::size_t bytes = 0;
  std::size_t at = 0;
  for (std::uint32_t index = 0; index < note_count; ++index) {
    if (at >= text.size()) {
      at = 0;
    }
    std::size_t end = text.find('\n', std::min(text.size(), at + note_bytes));
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::size_t heading = text.find("\n#", end > 0 ? end - 1 : 0);
    if (heading != std::string_view::npos && heading + 1 < at + note_bytes + note_bytes / 2) {
      end = heading + 1;
    }
    const std::string_view note = text.substr(at, end - at);
    at = end;
    const std::filesystem::path folder = root / ("folder-" + std::to_string(index / 100));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("note-" + std::to_string(index) + ".md"), std::ios::binary) << note;
    bytes += note.size();
  }
  return bytes;
}

}  // namespace orlumi::bench
