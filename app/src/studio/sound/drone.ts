// Drone clips: the synthesised tanpura, and recordings (the stored tanpura
// or one the user picked) moved to the wanted Sa. A recording is decoded by
// the web view and resampled with an offline audio context.

import { errorText, readFileBytes } from "../../backend";
import { droneClipSamples, droneSampleRate, type DroneClipRequest } from "./drone-clip";
import { studioRegistered } from "./link";
import { soundTexts } from "./strings";
import { fadeClipEnds, recordingRate } from "./tanpura";
import { encodeWav } from "./wav";

/** Where the page serves the stored tanpura recording. */
export const storedTanpuraPath = "/tambura/orlumi-tanpura-e.wav";
/** Sa of the stored tanpura recording (E4), Hz. */
export const storedTanpuraRoot = 329.63;

/** Sample rate of the drone clips made from recordings, Hz. */
export const recordingClipRate = 22_050;

/** A drone clip ready to loop. */
export interface DroneClip {
  wav: Uint8Array;
  seconds: number;
}

/**
 * The synthesised drone clip as WAV bytes at 44,100 Hz; null when it cannot
 * be made.
 */
export async function renderDroneClip(request: DroneClipRequest): Promise<Uint8Array | null> {
  try {
    return encodeWav([droneClipSamples(request)], droneSampleRate);
  } catch {
    return null;
  }
}

/** Decodes audio file bytes with a short-lived audio context. */
async function decodeAudio(bytes: ArrayBuffer): Promise<AudioBuffer> {
  const context = new OfflineAudioContext(1, 1, recordingClipRate);
  return context.decodeAudioData(bytes);
}

const stored: { recording: AudioBuffer | null; tried: boolean } = { recording: null, tried: false };

/**
 * The stored tanpura recording, decoded once; null on failure, and null at
 * once for every later request after a failed (or still running) attempt.
 */
export async function loadStoredTanpura(): Promise<AudioBuffer | null> {
  if (stored.recording !== null) {
    return stored.recording;
  }
  if (stored.tried) {
    return null;
  }
  stored.tried = true;
  try {
    const response = await fetch(new URL(storedTanpuraPath, location.origin));
    if (!response.ok) {
      return null;
    }
    stored.recording = await decodeAudio(await response.arrayBuffer());
    return stored.recording;
  } catch {
    return null;
  }
}

/** A picked recording as it loaded: the decoded audio, or why it could not be used. */
export type CustomRecording = { recording: AudioBuffer } | { problem: string };

const custom: { path: string; recording: AudioBuffer | null } = { path: "", recording: null };

/**
 * A recording the user picked, read with the back end and decoded by the web
 * view; the last one is kept with its path. Says why it failed (the file
 * could not be read, or is no audio the web view decodes); an empty path, a
 * page without Web Audio, or a call before the studio registered, answers
 * null.
 */
export async function loadCustomRecording(path: string): Promise<CustomRecording | null> {
  if (path === "" || !studioRegistered() || typeof OfflineAudioContext !== "function") {
    return null;
  }
  if (custom.recording !== null && custom.path === path) {
    return { recording: custom.recording };
  }
  custom.path = "";
  custom.recording = null;
  let bytes: number[];
  try {
    bytes = await readFileBytes({ path });
  } catch (error) {
    return { problem: soundTexts.customUnreadable + errorText(error) };
  }
  try {
    const recording = await decodeAudio(Uint8Array.from(bytes).buffer);
    custom.path = path;
    custom.recording = recording;
    return { recording };
  } catch {
    return { problem: soundTexts.customUndecodable };
  }
}

/** Forgets the kept custom recording (the user picked another file). */
export function forgetCustomRecording(): void {
  custom.path = "";
  custom.recording = null;
}

/**
 * A drone clip from a recording tuned to `root` Hz: played once at the rate
 * that moves it to the wanted Sa (folded into half an octave either way),
 * through a gain of 0.9 · volume, at 22,050 Hz mono, its ends faded. Null
 * without a recording, with a root not above 0, or when rendering fails.
 */
export async function recordingDroneClip(
  recording: AudioBuffer | null,
  root: number,
  wanted: number,
  cents: number,
  volume: number,
): Promise<DroneClip | null> {
  if (recording === null || !(root > 0) || typeof OfflineAudioContext !== "function") {
    return null;
  }
  try {
    const rate = recordingRate(wanted, root, cents);
    const seconds = recording.duration / rate;
    const context = new OfflineAudioContext(1, Math.max(1, Math.ceil(seconds * recordingClipRate)), recordingClipRate);
    const source = context.createBufferSource();
    source.buffer = recording;
    source.playbackRate.value = rate;
    const gain = context.createGain();
    gain.gain.value = 0.9 * Math.min(1, Math.max(0, volume));
    source.connect(gain);
    gain.connect(context.destination);
    source.start(0);
    const samples = (await context.startRendering()).getChannelData(0);
    fadeClipEnds(samples, recordingClipRate);
    return { wav: encodeWav([samples], recordingClipRate), seconds };
  } catch {
    return null;
  }
}

/** A drone clip from the stored tanpura (Sa 329.63 Hz) at the wanted Sa. */
export async function storedTanpuraClip(wanted: number, cents: number, volume: number): Promise<DroneClip | null> {
  return recordingDroneClip(await loadStoredTanpura(), storedTanpuraRoot, wanted, cents, volume);
}
