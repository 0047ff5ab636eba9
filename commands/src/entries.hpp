#pragma once
// Each subsystem's command rows, in its own file: a command's name, how it
// runs and its handler are written once, on one row. The catalogue joins the
// lists and checks them against the fixed list of names.

#include <span>
#include <string>
#include <utility>

#include "orlumi/commands/dispatcher.hpp"

namespace orlumi::commands {

std::span<const CatalogueEntry> shell_entries();
std::span<const CatalogueEntry> workspace_entries();
std::span<const CatalogueEntry> vault_entries();
std::span<const CatalogueEntry> ai_entries();
std::span<const CatalogueEntry> audio_entries();

// Library errors stay typed up to here, where each becomes the text its
// command answers with: a typed error's own text, or the text a library
// already gave (a file error's, a service's).
inline std::string error_text(std::string text) { return text; }
template <typename E>
std::string error_text(const E& error) {
  return error.text();
}

/// A library result with its error turned into the answer's text.
template <typename T, typename E>
Expected<T> as_text(Expected<T, E> result) {
  if (!result) {
    return unexpected(error_text(std::move(result).error()));
  }
  return std::move(*result);
}
template <typename E>
Expected<void> as_text(Expected<void, E> result) {
  if (!result) {
    return unexpected(error_text(std::move(result).error()));
  }
  return {};
}

/// The answer of a command that returns nothing: null, or its error text.
template <typename E>
Expected<json::Json> null_or_error(Expected<void, E> done) {
  ORLUMI_TRY_VOID(as_text(std::move(done)));
  return json::Json(nullptr);
}

/// The answer of a command whose value converts to JSON as it stands.
template <typename T, typename E>
Expected<json::Json> value_or_error(Expected<T, E> result) {
  ORLUMI_TRY(value, as_text(std::move(result)));
  return json::Json(std::move(value));
}

}  // namespace orlumi::commands
