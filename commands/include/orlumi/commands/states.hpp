#pragma once
// The four managed states: one value each per process, created at start-up and
// handed by reference to the commands that declare them.

#include <optional>
#include <string>

#include "orlumi/audio/audio_state.hpp"
#include "orlumi/core/poisonable.hpp"
#include "orlumi/vault/protected_state.hpp"
#include "orlumi/vault/vault_state.hpp"

namespace orlumi::commands {

/// The file waiting to be opened by the interface.
struct PendingOpen {
  Poisonable<std::optional<std::string>> path;
};

/// The program's one open vault (absent means locked).
using VaultState = vault::VaultState;

/// The keys of the notes unlocked with their own password.
using ProtectedState = vault::ProtectedState;

/// Every managed state, in the order start-up registers them.
struct AppStates {
  VaultState vault;
  ProtectedState protected_notes;
  PendingOpen pending;
  audio::AudioState audio;

  explicit AppStates(audio::AudioThreadBody audio_body = audio::audio_thread) : audio(std::move(audio_body)) {}
};

}  // namespace orlumi::commands
