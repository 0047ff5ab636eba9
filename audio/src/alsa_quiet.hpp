#pragma once
// ALSA's library reports every failed lookup of a device on standard error.
// Without a sound card that is eight lines ("cannot find card '0'", "Unknown
// PCM default", ...) each time the output is opened, although the program
// runs fine without sound.

namespace orlumi::audio {

/// When the machine has no sound card, sends ALSA's own error messages
/// nowhere (the failure itself still reaches SDL and us). Does nothing where
/// a card exists or ALSA's library is absent. Safe to call more than once.
void quiet_alsa_without_card();

}  // namespace orlumi::audio
