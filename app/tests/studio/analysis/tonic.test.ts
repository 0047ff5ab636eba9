import { describe, expect, it } from "vitest";
import {
  analyseSpectrum, autoSa, dominantPitchMedian, estimateTempo, estimateTonic, fallbackSa, salienceBinHz,
  tonicFromPitchTrack, trackPitchOn,
} from "../../../src/studio/analysis";
import {
  clickTrain, drone, f0AtSemitones, harmonicTone, melody, mix, rate, semitoneHz, semitoneMelody, silence, whiteNoise,
} from "./signals";

const cents = (a: number, b: number): number => 1200 * Math.log2(a / b);
// Cents from `a` to the nearest octave of `b`.
const pitchClassCents = (a: number, b: number): number => {
  const c = ((cents(a, b) % 1200) + 1200) % 1200;
  return Math.min(c, 1200 - c);
};

const kalyani = [0, 2, 4, 6, 7, 9, 11, 12, 11, 9, 7, 6, 4, 2, 0];

describe("tonicFromPitchTrack", () => {
  it.each([
    ["nine sung values", [...Array<number>(9).fill(300), 0, 0, 2000, 50], 0],
    ["ten values of 300 Hz (bin 0, not folded)", Array<number>(10).fill(300), 300],
    // 200 Hz lies 702 cents under 300 Hz, in the bin of 500 cents, whose fifth
    // is the bin of 300 Hz itself: the fifth links them and Sa is 200 Hz.
    ["five at 200 Hz and five at 300 Hz", [...Array<number>(5).fill(200), ...Array<number>(5).fill(300)], 300 * 2 ** (500 / 1200) / 2],
  ])("%s", (_name, f0, sa) => {
    expect(tonicFromPitchTrack(f0 as number[])).toBeCloseTo(sa as number, 6);
  });

  // Values on the 10-cent grid used to sit on bin edges, where rounding tipped
  // some into the next bin: a Kalyani scale with vibrato came out a fourth or
  // more away. With grid points at bin centres each lands where it belongs.
  it.each([0, 60, 120, 170, 200])("finds Sa of a Kalyani scale with vibrato on grid point %i", (saBin) => {
    const vibrato = [0, 0, 1, 2, 1, 0, 0, -1, -2, -1];
    const f0 = kalyani.flatMap((semitone) =>
      Array.from({ length: 20 }, (_, k) => salienceBinHz(saBin + 10 * semitone + vibrato[k % vibrato.length]!)));
    expect(tonicFromPitchTrack(f0)).toBeCloseTo(salienceBinHz(saBin), 6);
  });

  it("places Sa between half the median pitch and the median", () => {
    const sa = 180;
    const f0 = f0AtSemitones(sa, [7, 9, 12, 14, 12, 16, 19, 12, 7, 12], 12);
    const found = tonicFromPitchTrack(f0);
    expect(Math.abs(cents(found, 2 * sa))).toBeLessThan(1);
  });
});

describe("estimateTonic", () => {
  const sa = 146.83;
  const voice = melody(semitoneMelody(sa, [0, null, 4, 7, null, 9, 12, 7, null, 4, 2, 0], 0.5));

  it("answers 0 below 8 frames (3840 samples)", () => {
    const shortDrone = drone(sa, 0.3);
    expect(estimateTonic(shortDrone.subarray(0, 3839), rate)).toBe(0);
    expect(estimateTonic(shortDrone.subarray(0, 3840), rate)).toBeGreaterThan(0);
  });

  it("finds Sa from a drone of Sa/2, Sa and low Pa under the melody", () => {
    const found = estimateTonic(mix(voice, drone(sa, voice.length / rate)), rate);
    expect(Math.abs(cents(found, sa))).toBeLessThan(20);
  });

  it("moves the drone's Sa by an octave towards 0.55 octave under the melody", () => {
    const high = 2 * sa;
    const highVoice = melody(semitoneMelody(high, [0, 4, 7, 9, 12, 7, 4, 0], 0.5));
    const found = estimateTonic(mix(highVoice, drone(high, highVoice.length / rate)), rate);
    expect(Math.abs(cents(found, high))).toBeLessThan(20);
  });

  // Without a drone the background is silence, noise or leftovers of the
  // singing: answering a made-up 110 or 220 Hz would mis-key every
  // transcription, so the estimate is left to the pitch track.
  it.each([
    ["silence between the notes", voice],
    ["white noise under the melody", mix(voice, whiteNoise(voice.length / rate, 0.02))],
    ["singing without pauses", melody(semitoneMelody(sa, [0, 4, 7, 9, 12, 7, 4, 2, 0, 4, 7, 4], 0.5))],
    ["a faint mains hum", mix(voice, harmonicTone(50, voice.length / rate, { harmonics: 8, amplitude: 0.004, rolloff: 0.8 }))],
    ["all zeros", new Float32Array(32_000)],
  ])("answers 0 when there is no drone: %s", (_name, samples) => {
    expect(estimateTonic(samples, rate)).toBe(0);
  });
});

describe("dominantPitchMedian", () => {
  it("answers 0 with fewer than 24 frames of energy", () => {
    const spectrum = analyseSpectrum(concat23(), rate);
    expect(dominantPitchMedian(spectrum.frames, spectrum.floor, rate)).toBe(0);
  });

  it("reads the louder half of the melody", () => {
    const voice = melody(semitoneMelody(200, [7, 7, 7, 7, 0, 0], 0.4), { amplitude: 0.3 });
    const quiet = melody(semitoneMelody(200, [0, 0, 0, 0, 0, 0], 0.4), { amplitude: 0.05 });
    const spectrum = analyseSpectrum(concat2(voice, quiet), rate);
    expect(Math.abs(cents(dominantPitchMedian(spectrum.frames, spectrum.floor, rate), semitoneHz(200, 7)))).toBeLessThan(20);
  });
});

// 23 frames, the last quiet: a whisper of energy in fewer than 24 frames.
function concat23(): Float32Array {
  return concat2(harmonicTone(300, (2048 + 22 * 256) / rate), silence(0));
}

function concat2(a: Float32Array, b: Float32Array): Float32Array {
  const out = new Float32Array(a.length + b.length);
  out.set(a);
  out.set(b, a.length);
  return out;
}

describe("autoSa", () => {
  const voice = melody(semitoneMelody(233.08, [0, 4, 7, 12, 7, 4, 0, null, 0, 7, 0], 0.4));

  it.each([
    ["a chosen Sa wins", 300, voice, 300],
    ["else the drone", 0, mix(voice, drone(233.08, voice.length / rate)), 233.08],
    ["else the pitch track", 0, voice, 233.08],
    ["else 261.63 Hz", 0, new Float32Array(16_000), fallbackSa],
  ])("%s", (_name, chosen, samples, expected) => {
    const spectrum = analyseSpectrum(samples as Float32Array, rate);
    const sa = autoSa(chosen as number, spectrum, trackPitchOn(spectrum));
    expect(pitchClassCents(sa, expected as number)).toBeLessThan(20);
  });
});

describe("estimateTempo", () => {
  // The answer is the lag of whole frames nearest the beat, read back as bpm.
  it.each([
    [60, 60], [80, 80], [96, 96], [120, 121], [150, 150], [40, 80], [312.5, 156],
  ])("clicks at %i bpm read %i", (bpm, expected) => {
    expect(estimateTempo(clickTrain(bpm, 8), rate)).toBe(expected);
  });

  it("answers 0 below 16 frames (6144 samples) and for silence", () => {
    expect(estimateTempo(clickTrain(120, 6143 / rate), rate)).toBe(0);
    expect(estimateTempo(new Float32Array(32_000), rate)).toBe(0);
  });
});
