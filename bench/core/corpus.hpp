#pragma once
// A deterministic corpus of generated notes: front matter, headings, paragraphs
// with emphasis, links, code and mathematics, lists with tasks, tables, fenced
// code, quotes and reference definitions, repeated with varying words until the
// requested size is reached.

#include <cstddef>
#include <cstdint>
#include <malloc.h>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orlumi::bench {

inline std::string generated_note(std::uint32_t seed) {
  static const char* const kWords[] = {"raga",   "tala",  "swara", "Über",   "gamaka", "notes", "tanpura",
                                       "kalpana", "sruti", "alapana", "日本語", "varnam", "pallavi", "misra"};
  std::uint32_t state = seed * 2654435761u + 1;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  const auto word = [&] { return std::string_view(kWords[next() % (sizeof(kWords) / sizeof(kWords[0]))]); };
  // Appends, never "literal" + string: GCC 12 warns falsely about the latter at -O3.
  const auto join = [](std::string& out, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
      out += part;
    }
  };
  const auto sentence = [&] {
    std::string s;
    const std::uint32_t length = 6 + next() % 10;
    for (std::uint32_t i = 0; i < length; ++i) {
      s += i == 0 ? "" : " ";
      const std::string digit = std::to_string(next() % 9);
      switch (next() % 12) {
        case 0: join(s, {"*", word(), "*"}); break;
        case 1: join(s, {"**", word(), "**"}); break;
        case 2: join(s, {"`", word(), "()`"}); break;
        case 3: join(s, {"[", word(), "](#", word(), ")"}); break;
        case 4: join(s, {"[", word(), "][ref", std::to_string(next() % 3), "]"}); break;
        case 5: join(s, {"$x_", digit, "$"}); break;
        default: s += word(); break;
      }
    }
    s += ".";
    return s;
  };
  std::string note;
  join(note, {"---\ntags: [", word(), ", ", word(), "]\nstatus: draft\n---\n\n# ", word(), " ",
              std::to_string(seed), "\n\n"});
  for (int section = 0; section < 4; ++section) {
    join(note, {"## ", word(), " ", word(), "\n\n", sentence(), " ", sentence(), "\n", sentence(), "\n\n"});
    join(note, {"- [ ] ", sentence(), "\n- [x] ", word(), "\n  - ", sentence(), "\n1. ", word(), "\n\n"});
    if (section % 2 == 0) {
      join(note, {"| ", word(), " | ", word(), " |\n|---|:-:|\n| ", word(), " | ", sentence(), " |\n\n"});
    } else {
      join(note, {"```js\nconst x = ", std::to_string(next() % 100), "; // ", word(), "\n```\n\n"});
    }
    join(note, {"> ", sentence(), "\n> ", word(), "\n\n"});
  }
  note += "[ref0]: https://example.com/a\n[ref1]: /b\n[ref2]: /c 'title'\n";
  return note;
}
/// About `bytes` bytes of generated notes, joined by blank lines.
inline std::string generated_corpus(std::size_t bytes) {
  std::string corpus;
  corpus.reserve(bytes + 4096);
  for (std::uint32_t seed = 1; corpus.size() < bytes; ++seed) {
    corpus += generated_note(seed);
    corpus += "\n";
  }
  return corpus;
}

/// Keeps freed memory in the process. On this project's virtual machines a page
/// fault is expensive, and glibc hands large blocks back to the system on every
/// free, so without this a 10 MB run measures page faults rather than the engine.
inline void keep_freed_memory() {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace orlumi::bench
