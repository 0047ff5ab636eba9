// Measuring rendered sound as a musician's ear would: median pitch of a
// stretch with aubio's `aubiopitch`, the exact frequency of a steady partial
// from its spectral peak, where notes and strokes begin, how large a
// signal's steps are, and whether `sox` reads a WAV file. Shared by the unit
// tests (pure synthesis in Node) and the browser tests (clips rendered by
// Web Audio in Chromium).

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { encodeWav } from "../../../src/studio/sound/model";

/** True when the program runs (scripts/setup installs aubio-tools and sox). */
export function installed(program: string): boolean {
  return spawnSync(program, ["--help"], { stdio: "ignore" }).error === undefined;
}

/** Cents from `reference` to `hz`. */
export function cents(hz: number, reference: number): number {
  return 1200 * Math.log2(hz / reference);
}

/** A scratch folder for WAV files, removed by the returned function. */
export function scratchFolder(): { path: (name: string) => string; remove: () => void } {
  const folder = mkdtempSync(join(tmpdir(), "orlumi-sound-"));
  return { path: (name) => join(folder, name), remove: () => rmSync(folder, { recursive: true, force: true }) };
}

/** Writes samples as a 16-bit mono WAV file and answers its path. */
export function writeWav(path: string, samples: Float32Array, sampleRate: number): string {
  writeFileSync(path, encodeWav([samples], sampleRate));
  return path;
}

/** The samples of a 16-bit PCM mono WAV file's bytes, and its rate. */
export function readWav(bytes: Uint8Array): { samples: Float32Array; sampleRate: number } {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const sampleRate = view.getUint32(24, true);
  const frames = view.getUint32(40, true) / 2;
  const samples = new Float32Array(frames);
  for (let index = 0; index < frames; index += 1) {
    samples[index] = view.getInt16(44 + 2 * index, true) / 32768;
  }
  return { samples, sampleRate };
}

/**
 * How aubiopitch reads a file: YIN's tolerance (how far a lag may be from
 * repeating exactly and still count as the period) and the method, "yin" or
 * "yinfast" (the same measure computed by FFT, for files of minutes).
 */
export interface PitchReading {
  tolerance?: number;
  method?: "yin" | "yinfast";
}

/**
 * [time, Hz] per analysis frame of aubiopitch: YIN, by default with a strict
 * tolerance, which keeps it off octave errors. A looser one takes the first
 * lag that nearly repeats, as a listener hears a strong upper partial over a
 * weak fundamental.
 */
export function aubioPitchFrames(path: string, { tolerance = 0.05, method = "yin" }: PitchReading = {}): [number, number][] {
  const args = ["-i", path, "-p", method, "-l", String(tolerance), "-H", "256"];
  const result = spawnSync("aubiopitch", args, { encoding: "utf8", maxBuffer: 1 << 28 });
  if (result.status !== 0) {
    throw new Error(`aubiopitch failed: ${result.stderr}`);
  }
  return result.stdout
    .trim()
    .split("\n")
    .map((line) => line.trim().split(/\s+/).map(Number) as [number, number]);
}

/** The median of the voiced frames' pitches between two times, or NaN when none is voiced. */
export function medianPitch(frames: readonly [number, number][], from: number, to: number): number {
  const pitches = frames.filter(([time, hz]) => time >= from && time <= to && hz > 0).map(([, hz]) => hz);
  pitches.sort((a, b) => a - b);
  return pitches.length === 0 ? Number.NaN : pitches[pitches.length >> 1]!;
}

/** Magnitude of the Hann-windowed spectrum of samples[from, from + length) at one frequency. */
function magnitudeAt(samples: Float32Array, sampleRate: number, from: number, length: number, hz: number): number {
  // Carrier and window advance by rotation: no sine or cosine per sample.
  const carrierStep = (2 * Math.PI * hz) / sampleRate;
  const windowStep = (2 * Math.PI) / (length - 1);
  const [cc, cs, wc, ws] = [Math.cos(carrierStep), Math.sin(carrierStep), Math.cos(windowStep), Math.sin(windowStep)];
  let [carrierRe, carrierIm, windowRe, windowIm] = [1, 0, 1, 0];
  let re = 0;
  let im = 0;
  for (let index = 0; index < length; index += 1) {
    const value = samples[from + index]! * (0.5 - 0.5 * windowRe);
    re += value * carrierRe;
    im -= value * carrierIm;
    [carrierRe, carrierIm] = [carrierRe * cc - carrierIm * cs, carrierRe * cs + carrierIm * cc];
    [windowRe, windowIm] = [windowRe * wc - windowIm * ws, windowRe * ws + windowIm * wc];
  }
  return Math.hypot(re, im);
}

/**
 * The frequency of the strongest spectral peak within `range` cents of
 * `near`, over samples[from, from + length): a coarse scan, then a golden-
 * section search on the peak, exact to well under a cent over a few seconds.
 */
export function spectralPeak(
  samples: Float32Array,
  sampleRate: number,
  near: number,
  from: number,
  length: number,
  range = 50,
): number {
  let lo = near * 2 ** (-range / 1200);
  let hi = near * 2 ** (range / 1200);
  const steps = 60;
  let best = lo;
  let bestMagnitude = -1;
  for (let k = 0; k <= steps; k += 1) {
    const hz = lo + ((hi - lo) * k) / steps;
    const magnitude = magnitudeAt(samples, sampleRate, from, length, hz);
    if (magnitude > bestMagnitude) {
      bestMagnitude = magnitude;
      best = hz;
    }
  }
  const width = (hi - lo) / steps;
  lo = best - width;
  hi = best + width;
  for (let round = 0; round < 40; round += 1) {
    const a = lo + (hi - lo) * 0.382;
    const b = lo + (hi - lo) * 0.618;
    if (magnitudeAt(samples, sampleRate, from, length, a) > magnitudeAt(samples, sampleRate, from, length, b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  return (lo + hi) / 2;
}

/** Times (seconds) at which sound begins after at least `gap` seconds of digital silence. */
export function soundStarts(samples: Float32Array, sampleRate: number, gap = 0.02, floor = 1e-6): number[] {
  const starts: number[] = [];
  let quiet = gap * sampleRate;
  for (let index = 0; index < samples.length; index += 1) {
    if (Math.abs(samples[index]!) <= floor) {
      quiet += 1;
      continue;
    }
    if (quiet >= gap * sampleRate) {
      starts.push(index / sampleRate);
    }
    quiet = 0;
  }
  return starts;
}

/** Energy of 1-ms frames of a signal, starting at sample 1. */
function frameEnergies(samples: Float32Array, hop: number, value: (index: number) => number): number[] {
  const energies: number[] = [];
  for (let start = 1; start + hop <= samples.length; start += hop) {
    let sum = 0;
    for (let index = start; index < start + hop; index += 1) {
      sum += value(index) ** 2;
    }
    energies.push(sum);
  }
  return energies;
}

/** True when a frame is more than four times as strong as any of the ten before it, and above 1 % of the strongest. */
function rises(energies: readonly number[], strongest: number, frame: number): boolean {
  return energies[frame]! > 4 * Math.max(...energies.slice(frame - 10, frame)) && energies[frame]! > 0.01 * strongest;
}

/**
 * Where strokes begin in a drum track: a 1-ms frame whose energy, or whose
 * first difference's energy (the bright attack of a treble stroke), rises
 * fourfold over the ten frames before starts a stroke, placed at its first
 * sample whose step exceeds a quarter of the frame's largest. Strokes closer
 * than 50 ms count once.
 */
export function strokeOnsets(samples: Float32Array, sampleRate: number): number[] {
  const hop = Math.round(0.001 * sampleRate);
  const step = (index: number): number => samples[index]! - samples[index - 1]!;
  const level = frameEnergies(samples, hop, (index) => samples[index]!);
  const brightness = frameEnergies(samples, hop, step);
  const [loudest, brightest] = [Math.max(...level), Math.max(...brightness)];
  const onsets: number[] = [];
  for (let frame = 10; frame < level.length; frame += 1) {
    if (!rises(level, loudest, frame) && !rises(brightness, brightest, frame)) {
      continue;
    }
    const start = 1 + frame * hop;
    let largest = 0;
    for (let index = start; index < start + hop; index += 1) {
      largest = Math.max(largest, Math.abs(step(index)));
    }
    let at = start;
    while (Math.abs(step(at)) < 0.25 * largest) {
      at += 1;
    }
    const time = at / sampleRate;
    if (onsets.length === 0 || time - onsets[onsets.length - 1]! > 0.05) {
      onsets.push(time);
    }
  }
  return onsets;
}

/** The largest sample-to-sample step within samples[from, to). */
export function largestStep(samples: Float32Array, from = 1, to = samples.length): number {
  let largest = 0;
  for (let index = Math.max(1, from); index < to; index += 1) {
    largest = Math.max(largest, Math.abs(samples[index]! - samples[index - 1]!));
  }
  return largest;
}

/** The longest run of samples at or below `floor` in magnitude, in seconds. */
export function longestSilence(samples: Float32Array, sampleRate: number, floor: number, from = 0, to = samples.length): number {
  let longest = 0;
  let run = 0;
  for (let index = from; index < to; index += 1) {
    run = Math.abs(samples[index]!) <= floor ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  return longest / sampleRate;
}

/** The largest magnitude, and whether any sample is not a number. */
export function peakOf(samples: ArrayLike<number>): { peak: number; nan: boolean } {
  let peak = 0;
  let nan = false;
  for (let index = 0; index < samples.length; index += 1) {
    const value = samples[index]!;
    nan ||= Number.isNaN(value);
    peak = Math.max(peak, Math.abs(value));
  }
  return { peak, nan };
}

/** What `sox --i` reads of a file: its sample rate, channels and duration in seconds; undefined when sox cannot read it. */
export function soxInfo(path: string): { rate: number; channels: number; seconds: number } | undefined {
  const read = (flag: string): string | undefined => {
    const result = spawnSync("sox", ["--i", flag, path], { encoding: "utf8" });
    return result.status === 0 ? result.stdout.trim() : undefined;
  };
  const rate = read("-r");
  const channels = read("-c");
  const seconds = read("-D");
  if (rate === undefined || channels === undefined || seconds === undefined) {
    return undefined;
  }
  return { rate: Number(rate), channels: Number(channels), seconds: Number(seconds) };
}
