// The instrument voices: their table, the gamaka curves, and the waveform
// models measured for pitch. Every model note must sound at the frequency it
// was asked for; the string and flute models once played 5 to 21 cents
// sharp (veena), an octave low on odd harmonics (violin), not at all (flute),
// or, for some breaths, in the flute's upper mode a twelfth up.

import { afterAll, describe, expect, it } from "vitest";
import {
  allpassCoefficient, allpassDelay, averagerAdvance, connectStudio, currentVoice, disconnectStudio, gamakaCents,
  instrumentVoices, modelNote, pitchCurve, seededRandom, voiceFor, type InstrumentVoice,
} from "../../../src/studio/sound/model";
import { aubioPitchFrames, cents, installed, medianPitch, scratchFolder, writeWav } from "./measure";

const aubio = installed("aubiopitch");
const scratch = scratchFolder();
afterAll(() => scratch.remove());

describe("the voice table", () => {
  it.each([
    ["veena", "ks"], ["violin", "bowed"], ["flute", "flute"], ["harmonium", undefined], ["sine", undefined],
    ["sitar", "ks"], [undefined, "ks"],
  ])("plays %j with the model %j", (instrument, model) => {
    expect(voiceFor(instrument).model).toBe(model);
  });

  it("reads the current voice from the studio's settings once it has registered", () => {
    expect(currentVoice()).toBe(instrumentVoices.veena);
    connectStudio(() => ({ instrument: "flute", gamakaPlayback: true }));
    expect(currentVoice()).toBe(instrumentVoices.flute);
    disconnectStudio();
    expect(currentVoice()).toBe(instrumentVoices.veena);
  });
});

describe("gamaka curves", () => {
  it.each([
    ["~", 0.5, -55], ["~", 1 / 6, 55], ["w", 0.25, 70], ["w", 0.75, -70],
    ["^", 0, 0], ["^", 0.09, 100], ["^", 0.18, 200], ["^", 0.26, 100], ["^", 0.34, 0], ["^", 0.6, 0],
    ["/", 0, -300], ["/", 0.2, -150], ["/", 0.4, 0], ["/", 0.9, 0],
    ["\\", 0, 300], ["\\", 0.4, 0], ["?", 0.3, 0], [undefined, 0.3, 0],
  ])("bends %j at %f by %f cents", (symbol, t, expected) => {
    expect(gamakaCents(symbol, t)).toBeCloseTo(expected, 6);
  });

  it("builds 29 rate values over the note, and none for a short note, without gamaka or with gamaka playback off", () => {
    const curve = pitchCurve(2, "/", 0.5, true)!;
    expect(curve).toHaveLength(29);
    expect(curve[0]).toBeCloseTo(2 * 2 ** (-300 / 1200), 6);
    expect(curve[28]).toBeCloseTo(2, 6);
    expect(pitchCurve(2, "/", 0.05, true)).toBeUndefined();
    expect(pitchCurve(2, "/", 0.5, false)).toBeUndefined();
    expect(pitchCurve(2, undefined, 0.5, true)).toBeUndefined();
  });
});

describe("loop filter delays", () => {
  it("gives the all-pass exactly the delay asked for at the tuning frequency", () => {
    for (const [delay, w] of [[0.5, 0.01], [1.2, 0.1], [1.49, 0.5]] as const) {
      expect(allpassDelay(allpassCoefficient(delay, w), w)).toBeCloseTo(delay, 9);
    }
  });

  it("counts the plucked string's two-point average as half a sample", () => {
    expect(averagerAdvance(0.5, 0.3)).toBeCloseTo(0.5, 12);
  });
});

const modelVoices = ["veena", "violin", "flute"] as const;

/** Semitones from Sa 261.63 Hz over the two octaves notation mostly uses, mandra P to tara G. */
const tunedRange = [-5, -3, 0, 1, 3, 4, 6, 8, 10, 12, 16];

describe("model notes sound at their frequency", () => {
  it.skipIf(!aubio).each(modelVoices.flatMap((voice) => [22_050, 44_100].map((rate) => [voice, rate] as const)))(
    "%s at %i Hz: every note within 3 cents by aubiopitch",
    (voice, rate) => {
      const worst = tunedRange.map((semi) => {
        const frequency = 261.63 * 2 ** (semi / 12);
        const note = modelNote(instrumentVoices[voice] as InstrumentVoice & { model: "ks" }, frequency, 0.6, rate, seededRandom(semi + 9));
        const frames = aubioPitchFrames(writeWav(scratch.path(`${voice}-${rate}-${semi}.wav`), note.samples, note.sampleRate));
        // The buffer plays at `rate`: its own pitch times the rate is what is heard.
        return cents(medianPitch(frames, 0.08, 0.5) * note.rate, frequency);
      });
      expect(Math.max(...worst.map(Math.abs))).toBeLessThan(3);
    },
    // Each case renders and measures eleven notes: seconds, more on a busy machine.
    60_000,
  );

  it("renders the same note twice alike with the same generator, and differently with another", () => {
    const note = (seed: number) => modelNote({ ...instrumentVoices.veena, model: "ks" }, 440, 0.2, 22_050, seededRandom(seed)).samples;
    expect(note(1)).toEqual(note(1));
    expect(note(1)).not.toEqual(note(2));
    const bowed = () => modelNote({ ...instrumentVoices.violin, model: "bowed" }, 440, 0.2, 22_050, seededRandom(1)).samples;
    expect(bowed()).toEqual(bowed());
  });

  it("keeps very high notes playable: loops of at least 2 samples and a bowed loop that still speaks", () => {
    for (const voice of modelVoices) {
      const note = modelNote(instrumentVoices[voice] as InstrumentVoice & { model: "ks" }, 9000, 0.3, 22_050, seededRandom(4));
      expect(Number.isFinite(note.rate) && note.rate > 0).toBe(true);
      expect(note.samples.some((value) => Math.abs(value) > 0.1)).toBe(true);
    }
  });
});

/** Notes per voice and rate in the breath test, and how they are laid out in its file. */
const breathNotes = { count: 500, seconds: 0.4, slot: 0.5, heardFrom: 0.15, heardTo: 0.35 } as const;

describe("model notes speak their fundamental at any breath", () => {
  // Each note has its own noise and a random pitch between Sa 130 Hz and the
  // upper Sa 523 Hz; the notes are laid end to end in one file for aubio.
  // YIN's looser tolerance hears a note by its strongest period, so a note
  // whose upper mode drowns its fundamental reads 702 or 1,902 cents high.
  it.skipIf(!aubio).each(modelVoices.flatMap((voice) => [22_050, 44_100].map((rate) => [voice, rate] as const)))(
    "%s at %i Hz: 500 notes at random pitches and breaths, every one within 10 cents",
    (voice, rate) => {
      const pitches = seededRandom(rate);
      const slot = Math.round(breathNotes.slot * rate);
      const file = new Float32Array(breathNotes.count * slot);
      const notes = Array.from({ length: breathNotes.count }, (_, k) => {
        const frequency = 130 * 2 ** (Math.log2(523 / 130) * pitches());
        const note = modelNote(instrumentVoices[voice] as InstrumentVoice & { model: "ks" }, frequency, breathNotes.seconds, rate, seededRandom(k + 1));
        // Over this range every model writes at the context's rate.
        file.set(note.samples.subarray(0, slot - Math.round(0.05 * rate)), k * slot);
        return { frequency, rate: note.rate };
      });
      const frames = aubioPitchFrames(writeWav(scratch.path(`breaths-${voice}-${rate}.wav`), file, rate), { tolerance: 0.1, method: "yinfast" });
      const offPitch = notes.flatMap(({ frequency, rate: playback }, k) => {
        const start = k * breathNotes.slot;
        const offset = cents(medianPitch(frames, start + breathNotes.heardFrom, start + breathNotes.heardTo) * playback, frequency);
        return Math.abs(offset) < 10 ? [] : [`${frequency.toFixed(2)} Hz (noise seed ${k + 1}): ${offset.toFixed(0)} cents`];
      });
      expect(offPitch).toEqual([]);
    },
    // Each case renders and measures 500 notes: a few seconds, more on a busy machine.
    60_000,
  );
});
