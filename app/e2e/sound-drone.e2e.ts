// Drone clips made in the page: the stored tanpura moved to the chosen Sa
// under each reference, looped the way the shruti box loops it; a recording
// the user picked, read through the back end, or the clear reason it cannot
// be used; and the synthesised drone with its metronome.

import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll } from "vitest";
import {
  droneClipLength, droneLoopInterval, dronePitch, encodeWav, shrutiStateFrom, soundTexts,
} from "../src/studio/sound/model";
import { cents, largestStep, longestSilence, readWav, scratchFolder, soxInfo, spectralPeak } from "../tests/studio/sound/measure";
import { expect, test } from "./fixtures";
import { bytesFromPage, loadSound } from "./sound-harness";

const scratch = scratchFolder();
afterAll(() => scratch.remove());

/** Mixes copies of a clip `interval` seconds apart over the stretch around the k-th seam. */
function aroundSeam(clip: Float32Array, rate: number, interval: number, seam: number): Float32Array {
  const step = Math.round(interval * rate);
  const from = seam * step - rate;
  const mix = new Float32Array(4 * rate);
  for (let copy = seam - 1; copy <= seam; copy += 1) {
    for (let index = 0; index < mix.length; index += 1) {
      mix[index]! += clip[from + index - copy * step] ?? 0;
    }
  }
  return mix;
}

test("the stored tanpura plays at the chosen Sa under 432, 440 and 442 and loops without a click or a gap", async ({ page }) => {
  await loadSound(page);
  for (const reference of [432, 440, 442]) {
    const sa = dronePitch(261.63, reference);
    const bytes = await bytesFromPage(
      page,
      `const clip = await sound.storedTanpuraClip(input.sa, 0, 0.8);
       if (clip === null) throw new Error("no clip");
       globalThis.clipSeconds = clip.seconds;
       return sound.bytesOf(clip.wav);`,
      { sa },
    );
    const seconds = (await page.evaluate("globalThis.clipSeconds")) as number;
    const path = scratch.path(`tanpura-${reference}.wav`);
    writeFileSync(path, bytes);
    expect(soxInfo(path)).toEqual({ rate: 22_050, channels: 1, seconds: expect.closeTo(seconds, 3) });
    // 22.76 s of recording at the rate 261.63 / 329.63 ≈ 0.794 (and its neighbours): about 28.7 s.
    expect(seconds).toBeGreaterThan(28);
    const { samples, sampleRate } = readWav(bytes);
    // The recording's low Sa string, alone in its range, over 20 s.
    const lowSa = spectralPeak(samples, sampleRate, sa / 2, 3 * sampleRate, 20 * sampleRate, 30);
    expect(Math.abs(cents(lowSa, sa / 2))).toBeLessThan(5);

    const ownStep = largestStep(samples, 3 * sampleRate, samples.length - 3 * sampleRate);
    for (const seam of [1, 2, 3]) {
      const mix = aroundSeam(samples, sampleRate, droneLoopInterval(seconds), seam);
      expect(largestStep(mix)).toBeLessThanOrEqual(ownStep);
      expect(longestSilence(mix, sampleRate, 1e-4)).toBeLessThan(0.005);
    }
  }
});

test("the synthesised drone with a metronome renders in the page to a clip sox reads", async ({ page }) => {
  await loadSound(page);
  const request = { sa: 220, preset: "Ma1", cents: 0, seconds: 12, volume: 0.7, angas: [3, 4], bpm: 90 };
  const bytes = await bytesFromPage(page, "return sound.bytesOf(await sound.renderDroneClip(input));", request);
  const path = scratch.path("synth.wav");
  writeFileSync(path, bytes);
  expect(soxInfo(path)).toEqual({ rate: 44_100, channels: 1, seconds: 12 });
  expect(droneClipLength([3, 4], 90) % ((7 * 60) / 90)).toBeCloseTo(2.5, 9);
});

test("a picked recording is read through the back end and moved to the Sa; one that cannot be used says why and plays nothing", async ({ page, workspace }) => {
  const good = join(workspace, "drone.wav");
  const tone = Float32Array.from({ length: 22_050 * 4 }, (_, index) => 0.5 * Math.sin((2 * Math.PI * 200 * index) / 22_050));
  writeFileSync(good, encodeWav([tone], 22_050));
  const notAudio = join(workspace, "notes.wav");
  writeFileSync(notAudio, "these are notes, not sound");
  await loadSound(page);
  const state = shrutiStateFrom({ droneVoice: "custom", droneSampleRootHz: 200, defaultSa: 250 });
  const prepared = (path: string) =>
    page.evaluate(
      `(async (sound, state) => {
         sound.connectStudio(() => ({ instrument: "veena", gamakaPlayback: true }));
         const result = await sound.prepareShrutiClip(state);
         return "problem" in result ? { problem: result.problem } : { seconds: result.clip.seconds };
       })(globalThis.orlumiSound, ${JSON.stringify({ ...state, customPath: path })})`,
    );
  // 200 Hz moved to 250 Hz: the rate 1.25 shortens 4 s to 3.2 s.
  expect(await prepared(good)).toEqual({ seconds: expect.closeTo(3.2, 6) });
  expect(await prepared(notAudio)).toEqual({ problem: soundTexts.customUndecodable });
  expect(await prepared(join(workspace, "missing.wav"))).toEqual({ problem: expect.stringMatching(new RegExp(`^${soundTexts.customUnreadable}.+`)) });
});
