// What the sound engine needs from the studio frame, which registers later:
// whether the studio has registered (nothing is sent to the back end
// before), and the playback settings (voice and gamaka switch) as the frame
// keeps them. One small store, changed only through the functions below.

import { voiceFor, type InstrumentVoice } from "./voices";

/** The settings that playback reads: the `instrument` and `gamakaPlayback` of the studio's settings. */
export interface PlaybackSettings {
  instrument: string;
  gamakaPlayback: boolean;
}

/** Playback settings before the studio has loaded its own. */
export const defaultPlaybackSettings: Readonly<PlaybackSettings> = { instrument: "veena", gamakaPlayback: true };

const link = {
  registered: false,
  settings: (): PlaybackSettings => defaultPlaybackSettings,
};

/**
 * Marks the studio registered and tells the engine where to read the
 * current playback settings (the frame passes a reader of its live settings
 * record, which reloads replace).
 */
export function connectStudio(readSettings: () => PlaybackSettings): void {
  link.registered = true;
  link.settings = readSettings;
}

/** Forgets the studio again: nothing is sent to the back end and the defaults apply. */
export function disconnectStudio(): void {
  link.registered = false;
  link.settings = () => defaultPlaybackSettings;
}

/** True once the studio has registered. */
export function studioRegistered(): boolean {
  return link.registered;
}

/** The current playback settings. */
export function playbackSettings(): PlaybackSettings {
  return link.settings();
}

/** The voice the `instrument` setting names, the veena when it names none. */
export function currentVoice(): InstrumentVoice {
  return voiceFor(link.settings().instrument);
}
