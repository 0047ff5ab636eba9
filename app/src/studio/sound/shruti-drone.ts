// The shruti box's drone loop: picks the clip for the chosen voice, warms an
// idle output up with a short silent clip, then sends copy after copy, each
// layered 2.5 s before the last one ends so their fades overlap, until the
// user stops it or its duration runs out. It outlives the dialog that
// started it; the dialog watches it through a listener.

import { talaAngaLengths, talaByName } from "../notation";
import { renderDroneClip, loadCustomRecording, recordingDroneClip, storedTanpuraClip, type DroneClip } from "./drone";
import {
  audioStartLatency, clearAudioBusy, markAudioBusy, playWavBytes, prepareWavHandOver, stopNativeSound,
} from "./playback";
import { droneClipLength, droneLoopInterval, dronePitch, type ShrutiState } from "./shruti";
import { soundTexts } from "./strings";
import { encodeWav } from "./wav";

/** The drone clip for the shruti box's state, or the status text that says why there is none. */
export type ShrutiClip = { clip: DroneClip } | { problem: string };

/**
 * The clip the drone loops: the stored tanpura or the picked recording when
 * chosen and no metronome is set; otherwise (or with no recording picked)
 * the synthesised drone with the metronome's clicks. A picked recording that
 * cannot be read or decoded gives its problem and no clip, so nothing plays
 * in its place unasked.
 */
export async function prepareShrutiClip(state: ShrutiState): Promise<ShrutiClip> {
  const angas = state.tala === "" ? [] : talaAngaLengths(talaByName(state.tala));
  const metronome = angas.length > 0;
  const pitch = dronePitch(state.sa, state.reference);
  if (!metronome && state.voice === "sample") {
    const clip = await storedTanpuraClip(pitch, state.cents, state.volume);
    if (clip !== null) {
      return { clip };
    }
  }
  if (!metronome && state.voice === "custom" && state.customPath !== "") {
    const loaded = await loadCustomRecording(state.customPath);
    if (loaded === null || "problem" in loaded) {
      return { problem: loaded?.problem ?? soundTexts.audioUnavailable };
    }
    const clip = await recordingDroneClip(loaded.recording, state.customRootHz, pitch, state.cents, state.volume);
    return clip === null ? { problem: soundTexts.customUndecodable } : { clip };
  }
  const seconds = droneClipLength(metronome ? angas : undefined, state.bpm);
  const wav = await renderDroneClip({
    sa: pitch, preset: state.preset, cents: state.cents, seconds, volume: state.volume,
    ...(metronome ? { angas, bpm: state.bpm } : {}),
  });
  return wav === null ? { problem: soundTexts.audioUnavailable } : { clip: { wav, seconds } };
}

/** What the drone is doing, for the dialog. */
export interface ShrutiDroneStatus {
  playing: boolean;
  /** The page clock (seconds) when the first copy was sent; absent while preparing or stopped. */
  startedAt?: number;
  /** Why no clip plays, while the flag stays set (the next press of the button stops). */
  problem?: string;
}

const drone: {
  generation: number;
  status: ShrutiDroneStatus;
  loopTimer: ReturnType<typeof setTimeout> | undefined;
  durationTimer: ReturnType<typeof setTimeout> | undefined;
  listener: ((status: ShrutiDroneStatus) => void) | undefined;
} = { generation: 0, status: { playing: false }, loopTimer: undefined, durationTimer: undefined, listener: undefined };

function update(status: ShrutiDroneStatus): void {
  drone.status = status;
  drone.listener?.(status);
}

/** The drone's status now. */
export function shrutiDroneStatus(): ShrutiDroneStatus {
  return drone.status;
}

/** Watches the drone (the open dialog's refresh); undefined stops watching. */
export function watchShrutiDrone(listener: ((status: ShrutiDroneStatus) => void) | undefined): void {
  drone.listener = listener;
}

/** A silent WAV clip of `seconds` at 22,050 Hz. */
function silence(seconds: number): Uint8Array {
  return encodeWav([new Float32Array(Math.ceil(seconds * 22_050))], 22_050);
}

const wait = (seconds: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

/**
 * Starts the drone for the shruti box's state: prepares its clip and writes
 * the requests that carry it, warms an idle output with a silent clip of the
 * lead + 0.3 s and waits the lead, then loops the clip, each copy sent 2.5 s
 * before the last ends; stops by itself after the state's minutes (0:
 * never). The caller saves the settings.
 */
export async function startShrutiDrone(state: ShrutiState): Promise<void> {
  stopTimers();
  const generation = ++drone.generation;
  const current = (): boolean => generation === drone.generation;
  update({ playing: true });
  const prepared = await prepareShrutiClip(state);
  if (!current()) {
    return;
  }
  if ("problem" in prepared) {
    update({ playing: true, problem: prepared.problem });
    return;
  }
  // The copies are identical: their requests are written once, here, so that
  // a copy leaves the moment its time comes.
  const { wav, seconds } = prepared.clip;
  let first: (() => Promise<void>) | undefined = prepareWavHandOver(wav, "replace");
  const later = prepareWavHandOver(wav, "layer");
  const lead = audioStartLatency();
  if (lead > 0.4) {
    void playWavBytes(silence(lead + 0.3));
    markAudioBusy(lead + 0.3);
    await wait(lead);
    if (!current()) {
      return;
    }
  }
  const send = (): void => {
    if (!current()) {
      return;
    }
    markAudioBusy(seconds);
    const copy = first ?? later;
    first = undefined; // the first request's text is not kept
    void copy();
    // Counted from the moment this copy was sent, so that the copies stay
    // the loop's interval apart however long one takes to answer.
    drone.loopTimer = setTimeout(send, droneLoopInterval(seconds) * 1000);
  };
  send();
  update({ playing: true, startedAt: performance.now() / 1000 });
  if (state.minutes !== 0) {
    drone.durationTimer = setTimeout(() => current() && stopShrutiDrone(), state.minutes * 60_000);
  }
}

function stopTimers(): void {
  clearTimeout(drone.loopTimer);
  clearTimeout(drone.durationTimer);
  drone.loopTimer = undefined;
  drone.durationTimer = undefined;
}

/** Stops the drone: its timers, the estimate and every native sound. */
export function stopShrutiDrone(): void {
  drone.generation += 1;
  stopTimers();
  clearAudioBusy();
  void stopNativeSound();
  update({ playing: false });
}
