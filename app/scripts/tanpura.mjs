// The drone recording the shruti box loops: a tanpura in E (Sa = 329.63 Hz),
// synthesised here, deterministically, because no recording ships with the
// sources. Four strings are plucked in the usual order, Pa Sa Sa low-Sa, over
// and over; each string rings until it is plucked again. A tanpura's buzz
// comes from its bridge (jawari): a band of strong harmonics that sweeps down
// the spectrum as the pluck dies away, which is what the model below follows.
//
// Output: PCM WAV, 2 channels, 44,100 Hz, 16 bits, 1,003,900 frames (about
// 22.8 s). The loop is seamless: what rings past the end is folded back onto
// the start.

import { writeFileSync } from "node:fs";

export const SAMPLE_RATE = 44_100;
export const FRAMES = 1_003_900;
export const ROOT_HZ = 329.63;

/** The file name under /tambura/ in the embedded assets. */
export const TANPURA_FILE = "orlumi-tanpura-e.wav";

const CYCLES = 6; // plucking cycles in the loop
const HIGHEST_HZ = 11_000;
const BLOCK = 32; // frames between envelope updates

// The four strings: frequency, pan (0 left .. 1 right), loudness, and their
// place in the cycle (fraction of a cycle).
const STRINGS = [
  { hz: (ROOT_HZ * 3) / 4, pan: 0.36, gain: 0.9, at: 0.0 }, // Pa, a fourth below Sa
  { hz: ROOT_HZ, pan: 0.46, gain: 0.8, at: 0.25 }, // Sa
  { hz: ROOT_HZ * 1.0012, pan: 0.56, gain: 0.8, at: 0.5 }, // Sa, tuned a hair sharp
  { hz: ROOT_HZ / 2, pan: 0.64, gain: 1.0, at: 0.75 }, // low Sa
];

// A small fixed-seed generator (mulberry32): the same output on every build.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4_294_967_296;
  };
}

// Adds one pluck of `hz` lasting `length` frames, starting at frame `start`,
// into the mono buffer `out` (indices wrap around the loop).
function pluck(out, start, length, hz, gain, next) {
  const harmonics = Math.max(1, Math.floor(HIGHEST_HZ / hz));
  const frames = out.length;
  const cos = new Float64Array(harmonics);
  const sin = new Float64Array(harmonics);
  const re = new Float64Array(harmonics);
  const im = new Float64Array(harmonics);
  for (let k = 0; k < harmonics; k += 1) {
    // A slight stretch of the upper partials, as in a real string.
    const step = (2 * Math.PI * hz * (k + 1) * (1 + 0.00004 * k * k)) / SAMPLE_RATE;
    cos[k] = Math.cos(step);
    sin[k] = Math.sin(step);
    const phase = next() * 2 * Math.PI;
    re[k] = Math.cos(phase);
    im[k] = Math.sin(phase);
  }
  const amplitude = new Float64Array(harmonics);
  const release = Math.floor(0.04 * SAMPLE_RATE);
  for (let block = 0; block < length; block += BLOCK) {
    const seconds = block / SAMPLE_RATE;
    // The jawari band starts high and settles lower as the string calms down.
    const centre = 5 + 16 * Math.exp(-seconds / 1.1);
    const attack = Math.min(1, seconds / 0.006);
    const ending = block + BLOCK >= length - release ? Math.max(0, (length - block) / release) : 1;
    for (let k = 0; k < harmonics; k += 1) {
      const n = k + 1;
      const decay = Math.exp(-seconds * (0.22 + 0.035 * n));
      const band = 2.4 * Math.exp(-(((n - centre) / 3.2) ** 2));
      amplitude[k] = (gain * attack * ending * decay * (0.35 + band)) / n ** 0.75;
    }
    const end = Math.min(length, block + BLOCK);
    for (let frame = block; frame < end; frame += 1) {
      let sum = 0;
      for (let k = 0; k < harmonics; k += 1) {
        const r = re[k] * cos[k] - im[k] * sin[k];
        im[k] = re[k] * sin[k] + im[k] * cos[k];
        re[k] = r;
        sum += amplitude[k] * im[k];
      }
      out[(start + frame) % frames] += sum;
    }
    // Keep the oscillators on the unit circle.
    for (let k = 0; k < harmonics; k += 1) {
      const norm = 1 / Math.hypot(re[k], im[k]);
      re[k] *= norm;
      im[k] *= norm;
    }
  }
}

/** Renders the drone as the bytes of a WAV file; `frames` shortens it for tests. */
export function synthesizeTanpura(frames = FRAMES) {
  const next = random(0x0a5a_1b0c);
  const left = new Float64Array(frames);
  const right = new Float64Array(frames);
  const cycle = frames / CYCLES;
  for (const string of STRINGS) {
    const mono = new Float64Array(frames);
    for (let index = 0; index < CYCLES; index += 1) {
      const jitter = (next() - 0.5) * 0.02 * SAMPLE_RATE;
      const start = Math.round((index + string.at) * cycle + jitter) % frames;
      const loudness = string.gain * (0.92 + 0.16 * next());
      // The string rings until its next pluck, which damps it.
      pluck(mono, start, Math.round(cycle), string.hz, loudness, next);
    }
    const toLeft = Math.cos((string.pan * Math.PI) / 2);
    const toRight = Math.sin((string.pan * Math.PI) / 2);
    for (let frame = 0; frame < frames; frame += 1) {
      left[frame] += mono[frame] * toLeft;
      right[frame] += mono[frame] * toRight;
    }
  }
  let peak = 0;
  for (let frame = 0; frame < frames; frame += 1) {
    peak = Math.max(peak, Math.abs(left[frame]), Math.abs(right[frame]));
  }
  const scale = peak > 0 ? (0.7 * 32_767) / peak : 0; // about -3 dBFS
  const data = Buffer.alloc(frames * 4);
  for (let frame = 0; frame < frames; frame += 1) {
    data.writeInt16LE(Math.round(left[frame] * scale), frame * 4);
    data.writeInt16LE(Math.round(right[frame] * scale), frame * 4 + 2);
  }
  return Buffer.concat([wavHeader(data.length), data]);
}

/** The 44-byte header of a 16-bit stereo PCM WAV at 44.1 kHz. */
function wavHeader(dataBytes) {
  const header = Buffer.alloc(44);
  header.write("RIFF", 0, "ascii");
  header.writeUInt32LE(36 + dataBytes, 4);
  header.write("WAVE", 8, "ascii");
  header.write("fmt ", 12, "ascii");
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20); // PCM
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(SAMPLE_RATE, 24);
  header.writeUInt32LE(SAMPLE_RATE * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34);
  header.write("data", 36, "ascii");
  header.writeUInt32LE(dataBytes, 40);
  return header;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const target = process.argv[2];
  if (!target) {
    console.error("usage: node scripts/tanpura.mjs OUT.wav");
    process.exit(2);
  }
  writeFileSync(target, synthesizeTanpura());
}
