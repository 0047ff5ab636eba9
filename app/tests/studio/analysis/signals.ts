// A kit of synthetic signals with known answers: harmonic tones and
// silences, drones, click trains at exact tempos, and f0 lists at exact
// semitones. Deterministic: the only noise comes from a seeded generator.

/** The rate every signal is made at. */
export const rate = 16_000;

/** The frequency `semitones` above `sa`. */
export function semitoneHz(sa: number, semitones: number): number {
  return sa * 2 ** (semitones / 12);
}

/** A generator of uniform numbers in -1..1 from a seed (a 32-bit xorshift). */
export function seededNoise(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state / 0x80000000 - 1;
  };
}

/** Options of a harmonic tone. */
export interface ToneOptions {
  /** Harmonics including the fundamental. */
  harmonics?: number;
  /** Amplitude of harmonic h relative to h-1. */
  rolloff?: number;
  /** Peak amplitude of the fundamental. */
  amplitude?: number;
  /** Seconds of the fade at each end (0 for none). */
  fade?: number;
}

/** A tone of `hz` with harmonics falling off geometrically; 0 Hz gives silence. */
export function harmonicTone(hz: number, seconds: number, options: ToneOptions = {}): Float32Array {
  const { harmonics = 6, rolloff = 0.7, amplitude = 0.25, fade = 0.005 } = options;
  const n = Math.round(seconds * rate);
  const out = new Float32Array(n);
  if (hz <= 0) {
    return out;
  }
  const fadeSamples = Math.max(1, Math.round(fade * rate));
  for (let i = 0; i < n; i += 1) {
    let value = 0;
    let gain = amplitude;
    for (let h = 1; h <= harmonics && h * hz < rate / 2; h += 1) {
      value += gain * Math.sin((2 * Math.PI * h * hz * i) / rate);
      gain *= rolloff;
    }
    const edge = fade > 0 ? Math.min(1, i / fadeSamples, (n - 1 - i) / fadeSamples) : 1;
    out[i] = value * edge;
  }
  return out;
}

/** Silence of `seconds`. */
export function silence(seconds: number): Float32Array {
  return new Float32Array(Math.round(seconds * rate));
}

/** The signals one after another. */
export function concat(...parts: Float32Array[]): Float32Array {
  const out = new Float32Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/** The signals added together, as long as the longest. */
export function mix(...parts: Float32Array[]): Float32Array {
  const out = new Float32Array(Math.max(0, ...parts.map((part) => part.length)));
  for (const part of parts) {
    for (let i = 0; i < part.length; i += 1) {
      out[i] = out[i]! + part[i]!;
    }
  }
  return out;
}

/** One note of a melody: a frequency (0 for a rest) held for some seconds. */
export interface Note {
  hz: number;
  seconds: number;
}

/** A melody of harmonic tones and rests. */
export function melody(notes: readonly Note[], options: ToneOptions = {}): Float32Array {
  return concat(...notes.map((note) => harmonicTone(note.hz, note.seconds, options)));
}

/** Notes at the given semitones above `sa` (null for a rest), each held `seconds`. */
export function semitoneMelody(sa: number, semitones: readonly (number | null)[], seconds: number): Note[] {
  return semitones.map((semitone) => ({ hz: semitone === null ? 0 : semitoneHz(sa, semitone), seconds }));
}

/** A drone under a melody: Sa/2, Sa and the low Pa (0.75·Sa), rich in harmonics. */
export function drone(sa: number, seconds: number, amplitude = 0.08): Float32Array {
  const tone = (hz: number, gain: number): Float32Array =>
    harmonicTone(hz, seconds, { harmonics: 10, rolloff: 0.8, amplitude: amplitude * gain, fade: 0 });
  return mix(tone(sa / 2, 1), tone(sa, 0.8), tone(0.75 * sa, 0.7));
}

/** Clicks (short decaying noise bursts) on every beat at `bpm`, the first at 0.25 s. */
export function clickTrain(bpm: number, seconds: number, seed = 7): Float32Array {
  const out = silence(seconds);
  const noise = seededNoise(seed);
  const length = Math.round(0.02 * rate);
  for (let beat = 0.25; beat < seconds - 0.05; beat += 60 / bpm) {
    const start = Math.round(beat * rate);
    for (let i = 0; i < length && start + i < out.length; i += 1) {
      out[start + i] = 0.6 * noise() * Math.exp(-i / (0.003 * rate));
    }
  }
  return out;
}

/** White noise at `amplitude`. */
export function whiteNoise(seconds: number, amplitude: number, seed = 11): Float32Array {
  const noise = seededNoise(seed);
  return Float32Array.from({ length: Math.round(seconds * rate) }, () => amplitude * noise());
}

/** An f0 list: each semitone above `sa` (null for unvoiced) held for `frames` frames. */
export function f0AtSemitones(sa: number, semitones: readonly (number | null)[], frames: number): number[] {
  return semitones.flatMap((semitone) => Array<number>(frames).fill(semitone === null ? 0 : semitoneHz(sa, semitone)));
}
