// Live accompaniment in the page's own audio output: the practice room's
// drone and tala clicks, each in its own audio context, scheduled a little
// ahead from a repeating timer. The native audio thread is not involved, so
// `stop_audio` does not reach them.

import { percussionTonic, clickStroke } from "./strokes";
import { renderStroke } from "./stroke-synth";
import { clickGrid, liveClickTick, liveDroneStrings, liveDroneTick } from "./live";
import { pluckString } from "./tanpura";

/** Stops a live accompaniment; calling it again is harmless. */
export type StopLive = () => void;

const nothing: StopLive = () => {};

/** A buffer holding samples at the context's rate. */
function bufferOf(context: AudioContext, samples: Float32Array): AudioBuffer {
  const buffer = context.createBuffer(1, samples.length, context.sampleRate);
  buffer.getChannelData(0).set(samples);
  return buffer;
}

/** Plays a buffer at a time, through `gain` when given. */
function playAt(context: AudioContext, buffer: AudioBuffer, at: number, destination: AudioNode): void {
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(destination);
  source.start(at);
}

/**
 * Starts the live drone over Sa (Hz) with the first string "Pa" or "Ma1" and
 * fine tuning in cents: strings plucked in turn every 0.9 s, each pluck
 * whole through a gain of 0.35, scheduled up to 2.5 s ahead every 600 ms.
 * Without a real-time audio context it does nothing.
 */
export function startLiveDrone(sa: number, firstString = "Pa", cents = 0): StopLive {
  if (typeof AudioContext !== "function") {
    return nothing;
  }
  const context = new AudioContext();
  const strings = liveDroneStrings(sa, firstString, cents);
  const plucks = new Map<number, AudioBuffer>();
  const gain = context.createGain();
  gain.gain.value = 0.35;
  gain.connect(context.destination);
  let stopped = false;
  let nextRotation = context.currentTime + 0.1;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const tick = (): void => {
    if (stopped) {
      return;
    }
    const due = liveDroneTick(nextRotation, context.currentTime, strings.length);
    for (const { at, string } of due.plucks) {
      const frequency = strings[string]!;
      let buffer = plucks.get(frequency);
      if (buffer === undefined) {
        buffer = bufferOf(context, pluckString(context.sampleRate, frequency, 3, Math.round(frequency)));
        plucks.set(frequency, buffer);
      }
      playAt(context, buffer, at, gain);
    }
    nextRotation = due.nextRotation;
    timer = setTimeout(tick, 600);
  };
  tick();
  return () => {
    if (stopped) {
      return;
    }
    stopped = true;
    clearTimeout(timer);
    context.close().catch(() => {});
  };
}

/** What the clicks report at each beat: its place in the cycle, whether it is the sam, whether an anga begins there. */
export type BeatCallback = (position: number, sam: boolean, angaStart: boolean) => void;

/**
 * Starts live tala clicks: the sam, each anga's first beat and the other
 * beats as three mridangam strokes over the drum tonic of Sa, scheduled up to
 * 1 s ahead every 200 ms from 0.15 s after the start; the callback runs as
 * each beat falls due, never after the stop. Without a real-time audio
 * context it does nothing.
 */
export function startLiveTalaClicks(angas: readonly number[], bpm: number | undefined, onBeat?: BeatCallback, sa?: number): StopLive {
  if (typeof AudioContext !== "function") {
    return nothing;
  }
  const context = new AudioContext();
  const grid = clickGrid(angas, bpm);
  const tonic = percussionTonic(sa);
  const clicks = ([0, 1, 2] as const).map((kind) => {
    const hit = clickStroke(kind);
    return bufferOf(context, renderStroke(context.sampleRate, hit.stroke, tonic, 0.9 * hit.gain, 3 + kind));
  });
  let stopped = false;
  let next = { at: context.currentTime + 0.15, count: 0 };
  let timer: ReturnType<typeof setTimeout> | undefined;
  const beatTimers = new Set<ReturnType<typeof setTimeout>>();
  const tick = (): void => {
    if (stopped) {
      return;
    }
    const due = liveClickTick(grid, next, context.currentTime);
    for (const beat of due.beats) {
      playAt(context, clicks[beat.kind]!, beat.at, context.destination);
      if (onBeat !== undefined) {
        const beatTimer = setTimeout(() => {
          beatTimers.delete(beatTimer);
          if (!stopped) {
            onBeat(beat.position, beat.sam, beat.angaStart);
          }
        }, Math.max(0, beat.at - context.currentTime) * 1000);
        beatTimers.add(beatTimer);
      }
    }
    next = due.next;
    timer = setTimeout(tick, 200);
  };
  tick();
  return () => {
    if (stopped) {
      return;
    }
    stopped = true;
    clearTimeout(timer);
    beatTimers.forEach(clearTimeout);
    context.close().catch(() => {});
  };
}
