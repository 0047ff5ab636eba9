#pragma once
// A generated workspace for the workspace benchmarks: notes of realistic
// Markdown (front matter, headings, emphasis, tables, code, quotes, tasks)
// with wiki links between them and hashtags, spread over folders.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/corpus.hpp"

namespace orlumi::bench {

/// The word that a few notes (one in 97) hold, so a search reads every note.
inline constexpr const char* kRareWord = "xylophone";

/// One note of the workspace: a generated note, a section of links, tags and
/// tasks, and part of a second generated note's body (about 5 KB in all).
inline std::string workspace_note(std::uint32_t seed, std::uint32_t note_count) {
  std::string note = generated_note(seed);
  note += "\n## Related\n\n";
  for (std::uint32_t i = 1; i <= 5; ++i) {
    note += "- [[note-" + std::to_string((seed * 31 + i * 977) % note_count) + "]]";
    note += i % 2 == 0 ? " #topic/" + std::to_string(seed % 40) + "\n" : "\n";
  }
  note += "- [ ] follow up on #practice\n- [x] done #raga-" + std::to_string(seed % 12) + "\n\n";
  if (seed % 97 == 0) {
    note += std::string("A note about the ") + kRareWord + " and the veena.\n\n";
  }
  const std::string more = generated_note(seed + 7919);
  const std::size_t body = more.find("\n## ");
  const std::size_t cut = more.rfind('\n', body + 1900);
  note += more.substr(body + 1, cut - body);
  return note;
}

/// Writes `note_count` notes into `root` (folders of 100 notes each) and
/// returns the number of bytes written.
inline std::size_t write_workspace(const std::filesystem::path& root, std::uint32_t note_count) {
  std::size_t bytes = 0;
  for (std::uint32_t seed = 0; seed < note_count; ++seed) {
    const std::filesystem::path folder = root / ("folder-" + std::to_string(seed / 100));
    std::filesystem::create_directories(folder);
    const std::string text = workspace_note(seed, note_count);
    std::ofstream(folder / ("note-" + std::to_string(seed) + ".md"), std::ios::binary) << text;
    bytes += text.size();
  }
  return bytes;
}

}  // namespace orlumi::bench
