/*
 * Parses a service's answer and writes a JSON value back out as compact text for error messages.
 * Parse failures come back as error values instead of exceptions, with the library's tag removed.
 * The writer keeps its own stack of open containers, so the nesting depth of an answer costs heap
 * memory and not call stack.
 */
#include "json_paths.hpp"

#include <utility>
#include <vector>

namespace orlumi::ai {

Expected<AnswerJson> parse_answer(std::string_view text) {
  try {
    return AnswerJson::parse(text.begin(), text.end());
  } catch (const AnswerJson::exception& error) {
    // "[json.exception.parse_error.101] parse error at ...": the bracketed
    // tag means nothing to a user.
    std::string message = error.what();
    // Only a leading tag is looked for; a message that does not begin with a bracket is kept
    // whole.
    const auto close = message.starts_with('[') ? message.find("] ") : std::string::npos;
    if (close != std::string::npos) {
      message.erase(0, close + 2);
    }
    return unexpected(std::move(message));
  }
}

static void append_scalar(std::string& text, const AnswerJson& value) {
  text += value.dump(-1, ' ', false, AnswerJson::error_handler_t::replace);
}

std::string compact_text(const AnswerJson& value) {
  // One entry per object or array still open: where its next member is.
  struct Open {
    const AnswerJson* value;
    AnswerJson::const_iterator next;
  };
  std::string text;
  std::vector<Open> open;
  // A container only gets its opening bracket here and is pushed for the loop to continue; a
  // scalar is written at once.
  const auto enter = [&](const AnswerJson& entered) {
    if (entered.is_object() || entered.is_array()) {
      text += entered.is_object() ? '{' : '[';
      open.push_back({&entered, entered.cbegin()});
    } else {
      append_scalar(text, entered);
    }
  };
  enter(value);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.value->cend()) {
      text += top.value->is_object() ? '}' : ']';
      open.pop_back();
      continue;
    }
    if (top.next != top.value->cbegin()) {
      text += ',';
    }
    // The iterator moves on before enter runs, because enter may push onto the vector and leave
    // `top` dangling. `current` is a copy and stays usable.
    const auto current = top.next++;
    if (top.value->is_object()) {
      // Wrapping the key as a JSON string lets dump add the quotes and escapes.
      append_scalar(text, AnswerJson(current.key()));
      text += ':';
    }
    enter(*current);
  }
  return text;
}

}  // namespace orlumi::ai
