// Decoding in the page: files of the common containers, made with sox at
// test time, decoded by the browser and rendered to 16 kHz mono; a recording
// resampled to 16 kHz; an undecodable file answered with null.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import * as esbuild from "esbuild";
import type { Page } from "playwright-core";
import { afterAll } from "vitest";
import { appDir } from "./bridge";
import { expect, test } from "./fixtures";

const folder = mkdtempSync(join(tmpdir(), "orlumi-audio-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

/** A sox-made file, as Base64: `effects` follow "synth" (e.g. a tone per channel). */
function soxFile(name: string, rate: number, channels: number, effects: string[]): string {
  const path = join(folder, name);
  execFileSync("sox", ["-n", "-r", String(rate), "-c", String(channels), path, "synth", "1", ...effects]);
  return readFileSync(path).toString("base64");
}

let bundle: Promise<string> | undefined;

async function loadAudioInput(page: Page): Promise<void> {
  bundle ??= esbuild
    .build({
      stdin: { contents: 'export * from "./src/studio/audio-input";', resolveDir: appDir, loader: "ts" },
      bundle: true,
      write: false,
      format: "iife",
      globalName: "orlumiAudioInput",
      target: "es2022",
    })
    .then((result) => `${result.outputFiles[0]!.text}\nglobalThis.orlumiAudioInput = orlumiAudioInput;`);
  await page.evaluate(await bundle);
}

interface Measured {
  length: number;
  rms: number;
  /** The strongest of the probe frequencies. */
  peakHz: number;
}

// Decodes Base64 bytes as a picked file in the page and measures the samples.
function decodeInPage(page: Page, base64: string, type: string): Promise<Measured | null> {
  return page.evaluate(
    async ([data, mime]) => {
      const input = (globalThis as unknown as { orlumiAudioInput: typeof import("../src/studio/audio-input") }).orlumiAudioInput;
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const samples = await input.decodeAudioFile(new Blob([bytes], { type: mime }));
      if (samples === null) return null;
      const middle = samples.subarray(4000, 12_000);
      const rms = Math.sqrt(middle.reduce((sum, x) => sum + x * x, 0) / middle.length);
      let peakHz = 0;
      let best = -1;
      for (const hz of [220, 330, 440, 550, 660]) {
        let re = 0;
        let im = 0;
        middle.forEach((x, i) => {
          re += x * Math.cos((2 * Math.PI * hz * i) / 16_000);
          im += x * Math.sin((2 * Math.PI * hz * i) / 16_000);
        });
        if (re * re + im * im > best) [best, peakHz] = [re * re + im * im, hz];
      }
      return { length: samples.length, rms, peakHz };
    },
    [base64, type] as const,
  );
}

test("WAV, FLAC, Ogg and MP3 files decode to one second of 16 kHz mono at their pitch", async ({ page }) => {
  await loadAudioInput(page);
  const files = [
    { name: "tone.wav", type: "audio/wav", rate: 44_100, channels: 2, hz: 440 },
    { name: "tone.flac", type: "audio/flac", rate: 48_000, channels: 1, hz: 330 },
    { name: "tone.ogg", type: "audio/ogg", rate: 22_050, channels: 1, hz: 550 },
    { name: "tone.mp3", type: "audio/mpeg", rate: 44_100, channels: 2, hz: 220 },
  ];
  for (const file of files) {
    const bytes = soxFile(file.name, file.rate, file.channels, ["sine", String(file.hz), "vol", "0.5"]);
    const measured = await decodeInPage(page, bytes, file.type);
    expect(measured, file.name).not.toBeNull();
    // The lossy codecs add or trim their encoders' delay and padding.
    const lossy = file.name.endsWith(".mp3") || file.name.endsWith(".ogg");
    expect(Math.abs(measured!.length - 16_000), file.name).toBeLessThanOrEqual(lossy ? 800 : 1);
    expect(measured!.peakHz, file.name).toBe(file.hz);
    expect(measured!.rms, file.name).toBeGreaterThan(0.3);
  }
});

test("a stereo file whose channels are opposite renders to silence, and bytes of no audio answer null", async ({ page }) => {
  await loadAudioInput(page);
  // The right channel is the left one inverted.
  const opposite = soxFile("opposite.wav", 44_100, 2, ["sine", "440", "remix", "1", "1i"]);
  const measured = await decodeInPage(page, opposite, "audio/wav");
  expect(measured!.rms).toBeLessThan(0.01);
  expect(await decodeInPage(page, Buffer.from("not audio at all").toString("base64"), "audio/wav")).toBeNull();
});

test("a 48 kHz recording resamples to 16 kHz, and a 16 kHz one is answered as it is", async ({ page }) => {
  await loadAudioInput(page);
  const outcome = await page.evaluate(async () => {
    const input = (globalThis as unknown as { orlumiAudioInput: typeof import("../src/studio/audio-input") }).orlumiAudioInput;
    const recording = Float32Array.from({ length: 48_000 }, (_, i) => 0.5 * Math.sin((2 * Math.PI * 440 * i) / 48_000));
    const resampled = await input.resampleTo16k(recording, 48_000);
    const same = await input.resampleTo16k(resampled, 16_000);
    // Upward zero crossings in the middle half second: 220 for 440 Hz, give or take the edge.
    let crossings = 0;
    for (let i = 4001; i < 12_000; i += 1) if (resampled[i - 1]! < 0 && resampled[i]! >= 0) crossings += 1;
    return { length: resampled.length, same: same === resampled, crossings };
  });
  expect(outcome).toMatchObject({ length: 16_000, same: true });
  expect(Math.abs(outcome.crossings - 220)).toBeLessThanOrEqual(1);
});

// Runs `body` in the page with the audio input module as `input`, every
// stream that getUserMedia gave out in `streams`, and the status texts in `statuses`.
function withMicrophone<T>(page: Page, body: string): Promise<T> {
  return page.evaluate(`(async () => {
    const input = globalThis.orlumiAudioInput;
    const streams = [];
    const statuses = [];
    const report = (text) => statuses.push(text);
    const media = navigator.mediaDevices;
    const original = media.getUserMedia.bind(media);
    media.getUserMedia = async (constraints) => { const stream = await original(constraints); streams.push(stream); return stream; };
    const ended = () => streams.every((stream) => stream.getTracks().every((track) => track.readyState === "ended"));
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    ${body}
  })()`) as Promise<T>;
}

test("the fake microphone records blocks at the context's rate; a second start is refused and opens no stream", async ({ page }) => {
  await loadAudioInput(page);
  const outcome = await withMicrophone<Record<string, unknown>>(page, `
    const first = await input.startMicCapture(report);
    const second = await input.startMicCapture(report);
    await wait(700);
    const recording = await input.stopMicCapture();
    return {
      first, second, statuses, streams: streams.length, ended: ended(), running: input.micCaptureRunning(),
      sr: recording.sr, rateMatches: recording.sr === new AudioContext().sampleRate,
      whole: recording.mono.length > 0 && recording.mono.length % 4096 === 0,
      heard: recording.mono.some((x) => Math.abs(x) > 0.01),
      again: await input.stopMicCapture(),
    };`);
  expect(outcome).toMatchObject({
    first: true, second: false, statuses: ["a recording is already running — stop it first"], streams: 1, ended: true,
    running: false, rateMatches: true, whole: true, heard: true, again: null,
  });
});

test("a capture stopped before any block arrived records nothing, and one aborted while starting leaves no stream open", async ({ page }) => {
  await loadAudioInput(page);
  const outcome = await withMicrophone<Record<string, unknown>>(page, `
    await input.startMicCapture(report);
    const empty = await input.stopMicCapture();
    const pending = input.startMicCapture(report);
    await input.abortMicCapture();
    const started = await pending;
    return { empty, started, streams: streams.length, ended: ended(), running: input.micCaptureRunning(), statuses };`);
  expect(outcome).toEqual({ empty: null, started: false, streams: 2, ended: true, running: false, statuses: [] });
});
