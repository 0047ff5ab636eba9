// Every voice rendered by Web Audio in Chromium and measured as a musician
// would hear it: each note of a raga block at its swara's pitch under the
// block's sruti, starting on its beat, and never clipping; notes at random
// pitches and breaths at theirs; gamaka curves bending as written; the drums
// on the tala's beats.

import { writeFileSync } from "node:fs";
import { afterAll } from "vitest";
import { parseNotationBlock } from "../src/studio/notation";
import { blockClip, encodeWav, percussionLayer, seededRandom, wavExportClip, type ScheduledNote } from "../src/studio/sound/model";
import {
  aubioPitchFrames, cents, medianPitch, peakOf, scratchFolder, soundStarts, soxInfo, strokeOnsets, writeWav,
} from "../tests/studio/sound/measure";
import { expect, test } from "./fixtures";
import { bytesFromPage, floatsOf, loadSound } from "./sound-harness";

const scratch = scratchFolder();
afterAll(() => scratch.remove());

// "X" is no swara: a silent beat, so each note starts from silence.
const ragaBlock = parseNotationBlock("raga: Kalyani\nsruti: D4\ntempo: 100\nS X R X G X M X P X D X N X S+ X P- X");
/** Kalyani's S R2 G3 M2 P D2 N3, tara S and mandra P, over Sa D4 (293.66 Hz), counted here by hand. */
const expectedHz = [0, 2, 4, 6, 7, 9, 11, 12, -5].map((semi) => 293.66 * 2 ** (semi / 12));

const voices = ["veena", "violin", "flute", "harmonium", "sine"] as const;

/** Renders notes in the page: block playback at 44,100 Hz, or the tools' and export's clips at 22,050 Hz. */
async function render(
  page: Parameters<typeof loadSound>[0],
  voice: string,
  rate: 44_100 | 22_050,
  notes: readonly ScheduledNote[],
  total: number,
  extra: { meta?: object; spb?: number; lead?: number; gamakaPlayback?: boolean } = {},
): Promise<Float32Array> {
  await loadSound(page);
  const body = `
    const options = { voice: sound.instrumentVoices[input.voice], random: sound.seededRandom(5), gamakaPlayback: input.gamakaPlayback ?? true };
    const samples = input.rate === 44100
      ? await sound.renderBlock({ notes: input.notes, spb: input.spb ?? 0.6, lead: input.lead ?? 0, total: input.total, meta: input.meta ?? { system: "carnatic" } }, options)
      : await sound.renderNotes(input.notes, input.total, options);
    return sound.bytesOf(samples);`;
  return floatsOf(await bytesFromPage(page, body, { voice, rate, notes, total, ...extra }));
}



test.for(voices)(
  "%s, for block playback and for the export: each swara within 10 cents of its pitch, each note on its beat within 5 ms, no clipping",
  async (voice, { page }) => {
    for (const rate of [44_100, 22_050] as const) {
    // Block playback puts the start-up lead first; the export starts at 0.05 s.
    const clip = rate === 44_100 ? blockClip(ragaBlock, { lead: 0.35 }) : wavExportClip(ragaBlock);
    const samples = await render(page, voice, rate, clip.notes, clip.total, { spb: clip.spb, lead: clip.lead });
    expect(peakOf(samples)).toEqual({ peak: expect.any(Number), nan: false });
    expect(peakOf(samples).peak).toBeLessThanOrEqual(1);

    const starts = soundStarts(samples, rate);
    expect(starts).toHaveLength(clip.notes.length);
    starts.forEach((start, k) => expect(Math.abs(start - clip.notes[k]!.at)).toBeLessThan(0.005));

    const path = writeWav(scratch.path(`${voice}-${rate}.wav`), samples, rate);
    expect(soxInfo(path)).toEqual({ rate, channels: 1, seconds: expect.closeTo(clip.total, 3) });
    const frames = aubioPitchFrames(path);
    const offsets = clip.notes.map((note, k) => cents(medianPitch(frames, note.at + 0.1, note.at + 0.85 * note.dur), expectedHz[k]!));
    expect(Math.max(...offsets.map(Math.abs))).toBeLessThan(10);
    }
  },
);

/**
 * Random notes for the breath test: pitches between Sa 130 Hz and the upper
 * Sa 523 Hz, 0.6 s each, 0.8 s apart. A hundred per voice here, where each
 * takes Web Audio's whole path; the unit tests play 500 per model voice.
 */
const randomNotes = (() => {
  const pitches = seededRandom(38);
  return Array.from({ length: 100 }, (_, k) => ({ freq: 130 * 2 ** (Math.log2(523 / 130) * pitches()), at: 0.05 + 0.8 * k, dur: 0.6 }));
})();

test.for(voices)(
  "%s: notes at random pitches and breaths, each heard within 10 cents of its pitch",
  async (voice, { page }) => {
    await loadSound(page);
    // As the tools play notes: rendered at 22,050 Hz and encoded to a WAV, the
    // page's noise drawn afresh for each note (its breath, pluck or bow start).
    const body = `return sound.bytesOf(await sound.renderNotesToWav(input.notes, input.total, { voice: sound.instrumentVoices[input.voice], random: sound.seededRandom(9), gamakaPlayback: true }));`;
    const total = randomNotes[randomNotes.length - 1]!.at + 0.8;
    const path = scratch.path(`random-${voice}.wav`);
    writeFileSync(path, await bytesFromPage(page, body, { voice, notes: randomNotes, total }));
    // A looser YIN hears a strong upper mode over a weak fundamental; 0.4 s
    // holds two whole cycles of the flute's vibrato and about two of the violin's.
    const frames = aubioPitchFrames(path, { tolerance: 0.1, method: "yinfast" });
    const offPitch = randomNotes.flatMap((note) => {
      const offset = cents(medianPitch(frames, note.at + 0.1, note.at + 0.5), note.freq);
      return Math.abs(offset) < 10 ? [] : [`${note.freq.toFixed(2)} Hz at ${note.at.toFixed(2)} s: ${offset.toFixed(0)} cents`];
    });
    expect(offPitch).toEqual([]);
  },
);

test("a jaru bends a note up from 300 cents below into its pitch by 40 % of it; with gamakas off it holds its pitch", async ({ page }) => {
  const note = { freq: 330, at: 0.1, dur: 1.2, gamaka: "/" as const };
  for (const [gamakaPlayback, early] of [[true, -200], [false, 0]] as const) {
    const samples = await render(page, "harmonium", 22_050, [note], 1.5, { gamakaPlayback });
    const frames = aubioPitchFrames(writeWav(scratch.path(`jaru-${gamakaPlayback}.wav`), samples, 22_050));
    // About a sixth of the way in the curve is near 175 cents down.
    expect(cents(medianPitch(frames, 0.25, 0.35), 330)).toBeCloseTo(early, early === 0 ? -1 : -2);
    expect(Math.abs(cents(medianPitch(frames, 0.75, 1.2), 330))).toBeLessThan(10);
  }
});

test("strikes the drums on the tala's beats within 5 ms: the mridangam on Adi tala (with ki between slow beats) and the tabla's Keherwa", async ({ page }) => {
  const layers = [
    ["carnatic", "tala: Adi\npercussion: on", 0.375],
    ["hindustani", "tala: Keherwa\npercussion: tabla", 0.5],
    ["carnatic", "tala: Adi\npercussion: on", 1],
  ] as const;
  for (const [system, header, spb] of layers) {
    const meta = parseNotationBlock(`${header}\nS`, system).meta;
    const lead = 0.35;
    const total = lead + 10 * spb;
    const samples = await render(page, "veena", 44_100, [], total, { meta, spb, lead });
    expect(peakOf(samples).peak).toBeLessThanOrEqual(1);
    const expected = percussionLayer(meta, spb, lead, total).hits.map((hit) => hit.at);
    const onsets = strokeOnsets(samples, 44_100);
    expect(onsets.length, `${header}: ${onsets.map((t) => t.toFixed(3))} for ${expected.map((t) => t.toFixed(3))}`).toBe(expected.length);
    onsets.forEach((onset, k) => expect(Math.abs(onset - expected[k]!)).toBeLessThan(0.005));
  }
});

test("a block with melody and drums together stays below full scale and encodes to a WAV sox reads", async ({ page }) => {
  const block = parseNotationBlock("tala: Adi\npercussion: on\ntempo: 120\nsruti: 220\nS R G M P D N S+ | S+ N D P M G R S ||");
  const clip = blockClip(block, { lead: 0.35 });
  const samples = await render(page, "violin", 44_100, clip.notes, clip.total, { meta: block.meta, spb: clip.spb, lead: clip.lead });
  expect(peakOf(samples)).toEqual({ peak: expect.any(Number), nan: false });
  expect(peakOf(samples).peak).toBeLessThanOrEqual(1);
  const path = scratch.path("block.wav");
  writeFileSync(path, encodeWav([samples], 44_100));
  expect(soxInfo(path)?.seconds).toBeCloseTo(clip.total, 3);
});
