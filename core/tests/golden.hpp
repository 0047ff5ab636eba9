#pragma once
// Reads Markdown examples from a text fixture: a line of sixteen backticks with
// "example", a name and optionally "noeol"; the Markdown; a line "."; the
// expected output; sixteen backticks. Everything outside examples is prose. In
// the texts, → stands for a tab, ␍ for a carriage return and ␣ for a space.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orlumi::testing_support {

struct GoldenExample {
  std::string name;
  std::string input;
  std::string expected;
};

inline void PrintTo(const GoldenExample& example, std::ostream* os) { *os << example.name; }

inline std::string unescape_fixture(std::string text) {
  const std::pair<std::string, std::string> marks[] = {{"\u2192", "\t"}, {"\u240D", "\r"}, {"\u2423", " "}};
  for (const auto& [mark, replacement] : marks) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + replacement.size())) {
      text.replace(at, mark.size(), replacement);
    }
  }
  return text;
}

inline std::vector<GoldenExample> load_golden(const std::string& path) {
  std::ifstream file(path);
  std::vector<GoldenExample> examples;
  const std::string fence(16, '`');
  std::string line;
  while (std::getline(file, line)) {
    if (!line.starts_with(fence + " example ")) {
      continue;
    }
    std::istringstream header(line.substr(fence.size() + 9));
    GoldenExample example;
    std::string flag;
    header >> example.name >> flag;
    const bool no_eol = flag == "noeol";
    std::vector<std::string> input_lines;
    while (std::getline(file, line) && line != ".") {
      input_lines.push_back(line);
    }
    for (std::size_t i = 0; i < input_lines.size(); ++i) {
      example.input += input_lines[i];
      if (i + 1 < input_lines.size() || !no_eol) {
        example.input += '\n';
      }
    }
    while (std::getline(file, line) && line != fence) {
      example.expected += line + "\n";
    }
    example.input = unescape_fixture(example.input);
    example.expected = unescape_fixture(example.expected);
    examples.push_back(std::move(example));
  }
  return examples;
}

}  // namespace orlumi::testing_support
