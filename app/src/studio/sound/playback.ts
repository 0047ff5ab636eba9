// Handing clips to the native audio thread, and the clip protocol's shared
// start-up estimate on the page's clock. Nothing reaches the back end before
// the studio has registered.

import { playAudio, playAudioBg, stopAudio } from "../../backend";
import type { NotationMeta, SolluCell } from "../notation";
import { renderKonnakkolLine, konnakkolSampleRate } from "./konnakkol";
import { createBusyClock } from "./latency";
import { studioRegistered } from "./link";
import { encodeWav } from "./wav";

const busyClock = createBusyClock(() => performance.now() / 1000);

/** The start-up lead of the next clip: 0.35 s while the output is warm, else 2.3 s. */
export const audioStartLatency = busyClock.audioStartLatency;
/** Records that a clip of this many seconds (lead-in included) is being handed over now. */
export const markAudioBusy = busyClock.markAudioBusy;
/** After a stop: nothing is expected to sound from now on. */
export const clearAudioBusy = busyClock.clearAudioBusy;

/**
 * Hands a WAV clip to the native audio thread, replacing every sound; settles
 * when the command has answered. A failure of the command is ignored;
 * nothing is sent before the studio has registered.
 */
export async function playWavBytes(bytes: Uint8Array): Promise<void> {
  if (!studioRegistered()) {
    return;
  }
  try {
    await playAudio({ bytes });
  } catch {
    // The clip protocol is fire-and-forget: a clip that cannot play stays silent.
  }
}

/** Hands a WAV clip to the native audio thread on top of what is playing (the drone's next copy); as `playWavBytes` otherwise. */
export async function layerWavBytes(bytes: Uint8Array): Promise<void> {
  if (!studioRegistered()) {
    return;
  }
  try {
    await playAudioBg({ bytes });
  } catch {
    // As for playWavBytes.
  }
}

/** How a clip meets the sound already playing: replacing all of it (`play_audio`) or on top of it (`play_audio_bg`). */
export type ClipHandOver = "replace" | "layer";

/**
 * A clip's hand-over written once, for a clip sent again and again (the
 * drone's copies): each call sends the same request at once and settles when
 * the command has answered. As `playWavBytes` and `layerWavBytes` otherwise.
 */
export function prepareWavHandOver(bytes: Uint8Array, handOver: ClipHandOver): () => Promise<void> {
  if (!studioRegistered()) {
    return () => Promise.resolve();
  }
  const send = (handOver === "replace" ? playAudio : playAudioBg).prepare({ bytes });
  return async () => {
    if (!studioRegistered()) {
      return;
    }
    try {
      await send();
    } catch {
      // As for playWavBytes.
    }
  };
}

/** Stops every native sound when the user stops a player: the estimate forgets the clip, then `stop_audio` (failure ignored). */
export async function stopNativeSound(): Promise<void> {
  clearAudioBusy();
  if (!studioRegistered()) {
    return;
  }
  try {
    await stopAudio();
  } catch {
    // Nothing is playing that could be stopped.
  }
}

/**
 * Plays a konnakkol line: its spoken sollus as mridangam strokes after the
 * start-up lead, at the line's gati (else the header's, else 4) and the
 * header's tempo. Does nothing before the studio has registered or when the
 * line has no spoken sollu; any failure stays silent.
 */
export async function playKonnakkolLine(cells: readonly SolluCell[], meta: NotationMeta, gati?: number): Promise<void> {
  if (!studioRegistered()) {
    return;
  }
  try {
    const lead = audioStartLatency();
    const clip = renderKonnakkolLine(cells, meta, gati, lead);
    if (clip === undefined) {
      return;
    }
    markAudioBusy(clip.total);
    await playWavBytes(encodeWav([clip.samples], konnakkolSampleRate));
  } catch {
    // Konnakkol playback reports nothing.
  }
}
