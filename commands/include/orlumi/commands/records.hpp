#pragma once
// Argument records decoded at the command boundary.

#include <cstdint>
#include <string>

namespace orlumi::commands {

/// One replacement of `original`'s bytes start..end by `replacement`.
struct EditDto {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string replacement;
};

/// One message of a conversation with a language model.
struct ChatMsgDto {
  std::string role;
  std::string content;
};

}  // namespace orlumi::commands
