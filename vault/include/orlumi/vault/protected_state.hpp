#pragma once
// The managed state of password-protected notes: the key of every note
// unlocked in this run, by the path exactly as the interface sent it.

#include <string>
#include <unordered_map>

#include "orlumi/core/poisonable.hpp"
#include "orlumi/vault/pernote.hpp"

namespace orlumi::vault {

/// One lock around the map of unlocked notes; a key replaced or removed is zeroed.
struct ProtectedState {
  Poisonable<std::unordered_map<std::string, pernote::NoteKey>> keys;
};

}  // namespace orlumi::vault
