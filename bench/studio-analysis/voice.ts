// Voice-like renditions with a known f0 at every instant: sung notes with
// vibrato, gamaka slides and oscillations, breaths between phrases, a
// formant-shaped harmonic spectrum; a plucked tanpura drone; noise.

import { seededNoise } from "../../app/tests/studio/analysis/signals";

export const rate = 16_000;

/** One sung note: semitones above Sa, seconds, and whether it oscillates (kampita). */
export interface SungNote {
  semitone: number | null;
  seconds: number;
  kampita?: boolean;
}

/** A rendition: samples, and the true f0 (0 where not sung) sample by sample. */
export interface Rendition {
  samples: Float32Array;
  f0: Float32Array;
}

/** Options of a rendition. */
export interface VoiceOptions {
  sa: number;
  seed: number;
  /** Level of the voice's fundamental. */
  amplitude?: number;
}

// The voice's spectrum: a source falling 6 dB per octave (the glottal pulse
// with the lips' radiation), shaped by three formants.
function harmonicGain(h: number, hz: number): number {
  const peak = (centre: number, width: number): number => Math.exp(-(((hz - centre) / width) ** 2));
  return (1 + 2.5 * peak(600, 200) + 1.8 * peak(1150, 250) + 1.0 * peak(2600, 350)) / h;
}

/** Sings the notes: glides of 70 ms between them, vibrato on held notes but Sa and Pa, breaths as silences. */
export function sing(notes: readonly SungNote[], options: VoiceOptions): Rendition {
  const { sa, seed, amplitude = 0.2 } = options;
  const random = seededNoise(seed);
  const total = Math.round(notes.reduce((sum, note) => sum + note.seconds, 0) * rate);
  const samples = new Float32Array(total);
  const f0 = new Float32Array(total);
  const glide = Math.round(0.07 * rate);
  const vibratoRate = 5.2 + random() * 0.6;
  const vibratoDepth = 25 + random() * 15; // cents
  const phases = new Float64Array(24);
  let at = 0;
  notes.forEach((note, index) => {
    const length = Math.round(note.seconds * rate);
    const previous = notes[index - 1]?.semitone;
    for (let i = 0; i < length; i += 1, at += 1) {
      if (note.semitone === null || at >= total) {
        continue;
      }
      let semitone = note.semitone;
      if (previous !== null && previous !== undefined && i < glide) {
        const x = i / glide;
        semitone = previous + (note.semitone - previous) * (x * x * (3 - 2 * x));
      }
      const t = i / rate;
      // Sa and Pa are sung plain, as they are in Carnatic music; other notes waver.
      const pitchClass = ((note.semitone % 12) + 12) % 12;
      const plain = pitchClass === 0 || pitchClass === 7;
      if (note.kampita && !plain) {
        semitone += 1.2 * Math.sin(2 * Math.PI * 6 * t) * Math.min(1, t / 0.1);
      } else if (!plain) {
        semitone += (vibratoDepth / 100) * Math.sin(2 * Math.PI * vibratoRate * t) * Math.min(1, t / 0.25);
      }
      const hz = sa * 2 ** (semitone / 12);
      f0[at] = hz;
      const envelope = Math.min(1, i / (0.03 * rate), (length - i) / (0.05 * rate));
      let value = 0;
      for (let h = 1; h <= phases.length && h * hz < rate / 2 - 200; h += 1) {
        phases[h - 1] = (phases[h - 1]! + (2 * Math.PI * h * hz) / rate) % (2 * Math.PI);
        value += harmonicGain(h, h * hz) * Math.sin(phases[h - 1]!);
      }
      samples[at] = amplitude * envelope * value;
    }
    if (note.semitone === null) {
      phases.fill(0);
    }
  });
  return { samples, f0 };
}

/** A tanpura: plucks of low Pa, Sa, Sa and low Sa in turn, each ringing with bright (jawari) harmonics. */
export function tanpura(sa: number, seconds: number, level: number, seed = 3): Float32Array {
  const random = seededNoise(seed);
  const out = new Float32Array(Math.round(seconds * rate));
  const strings = [0.75 * sa, sa, sa, sa / 2];
  const period = 0.7;
  for (let pluck = 0, start = 0; start < seconds; pluck += 1, start += period * (0.95 + 0.1 * Math.abs(random()))) {
    const hz = strings[pluck % strings.length]!;
    const first = Math.round(start * rate);
    const length = Math.min(out.length - first, Math.round(3.2 * rate));
    for (let h = 1; h * hz < rate / 2 - 200 && h <= 30; h += 1) {
      const gain = level * (h === 1 ? 0.6 : 1 / (1 + 0.12 * (h - 6) ** 2) + 0.3 / h);
      const step = (2 * Math.PI * h * hz * (1 + 0.0004 * h)) / rate;
      const decay = 1 / (rate * (2.2 / (1 + 0.05 * h)));
      for (let i = 0; i < length; i += 1) {
        out[first + i] = out[first + i]! + gain * Math.exp(-i * decay) * Math.sin(step * i) * Math.min(1, i / 40);
      }
    }
  }
  return out;
}

/** Adds white noise at `level` (its RMS) in place. */
export function addNoise(samples: Float32Array, level: number, seed = 17): Float32Array {
  const random = seededNoise(seed);
  for (let i = 0; i < samples.length; i += 1) {
    samples[i] = samples[i]! + level * Math.sqrt(3) * random();
  }
  return samples;
}

/** Adds `other` into `samples` in place. */
export function addInto(samples: Float32Array, other: Float32Array): Float32Array {
  for (let i = 0; i < Math.min(samples.length, other.length); i += 1) {
    samples[i] = samples[i]! + other[i]!;
  }
  return samples;
}

/**
 * A melody in the given scale (semitones of one octave) within `range`:
 * phrases of 4..9 notes walking up and down with occasional leaps, held
 * 0.25..0.9 s, some oscillating, most phrases coming to rest on Sa or Pa (as
 * sung phrases do), breaths of 0.25..0.6 s between phrases.
 */
export function improvise(scale: readonly number[], seconds: number, seed: number, range = [0, 19]): SungNote[] {
  const random = seededNoise(seed);
  const pitches: number[] = [];
  for (let octave = -1; octave <= 2; octave += 1) {
    for (const semitone of scale) {
      const value = semitone + 12 * octave;
      if (value >= range[0]! && value <= range[1]!) {
        pitches.push(value);
      }
    }
  }
  const resting = pitches.filter((value) => value % 12 === 0 || (value % 12 === 7 && scale.includes(7)));
  const notes: SungNote[] = [];
  let total = 0;
  let position = pitches.indexOf(0) >= 0 ? pitches.indexOf(0) : 0;
  while (total < seconds) {
    const phraseLength = 4 + Math.floor(Math.abs(random()) * 6);
    for (let n = 0; n < phraseLength; n += 1) {
      const move = Math.abs(random()) < 0.15 ? Math.round(random() * 4) : random() < 0 ? -1 : 1;
      position = Math.min(pitches.length - 1, Math.max(0, position + move));
      const duration = 0.25 + Math.abs(random()) * 0.65;
      notes.push({ semitone: pitches[position]!, seconds: duration, kampita: Math.abs(random()) < 0.12 });
      total += duration;
    }
    if (resting.length > 0 && Math.abs(random()) < 0.75) {
      // Come to rest on the Sa or Pa nearest the phrase's last note.
      const last = pitches[position]!;
      const rest = resting.reduce((best, value) => (Math.abs(value - last) < Math.abs(best - last) ? value : best));
      position = pitches.indexOf(rest);
      const duration = 0.8 + Math.abs(random()) * 0.6;
      notes.push({ semitone: rest, seconds: duration });
      total += duration;
    }
    const breath = 0.25 + Math.abs(random()) * 0.35;
    notes.push({ semitone: null, seconds: breath });
    total += breath;
  }
  return notes;
}
