// Clips reach the back end only once the studio has registered, whole and
// in the order they are sent; konnakkol lines play through the same path;
// live tala clicks run in the page's own audio output and fall silent when
// stopped.

import { writeFileSync } from "node:fs";
import type { Request } from "playwright-core";
import { parseNotationBlock } from "../src/studio/notation";
import { scratchFolder, soxInfo } from "../tests/studio/sound/measure";
import { expect, test } from "./fixtures";
import { loadSound } from "./sound-harness";

/** The sound commands the page sends, with the byte count of each clip. */
function watchSoundCommands(page: { on(event: "request", listener: (request: Request) => void): void }) {
  const sent: { cmd: string; bytes?: number[] }[] = [];
  page.on("request", (request) => {
    const body = request.method() === "POST" ? request.postData() : null;
    const message = body === null ? undefined : (JSON.parse(body) as { cmd?: string; args?: { bytes?: number[] } });
    if (message?.cmd !== undefined && /audio/.test(message.cmd)) {
      sent.push({ cmd: message.cmd, ...(message.args?.bytes === undefined ? {} : { bytes: message.args.bytes }) });
    }
  });
  return sent;
}

test("nothing reaches the back end before the studio registers; then a clip is sent whole, and a stop stops", async ({ page }) => {
  const sent = watchSoundCommands(page);
  await loadSound(page);
  await page.evaluate(`(async (sound) => {
    const wav = sound.encodeWav([new Float32Array(2205)], 22050);
    await sound.playWavBytes(wav);
    await sound.layerWavBytes(wav);
    await sound.stopNativeSound();
    sound.connectStudio(() => ({ instrument: "sine", gamakaPlayback: true }));
    await sound.playWavBytes(sound.encodeWav([new Float32Array(4410)], 22050));
    await sound.layerWavBytes(wav);
    await sound.stopNativeSound();
  })(globalThis.orlumiSound)`);
  expect(sent.map((command) => [command.cmd, command.bytes?.length])).toEqual([
    ["play_audio", 44 + 2 * 4410], ["play_audio_bg", 44 + 2 * 2205], ["stop_audio", undefined],
  ]);
});

test("a konnakkol line plays as one clip: lead-in, its strokes, and a tail that sox reads at the right length", async ({ page }) => {
  const sent = watchSoundCommands(page);
  await loadSound(page);
  const line = parseNotationBlock("tempo: 60\nKo: Ta Ka Dhi Mi | Ta2 -").items.find((item) => item.kind === "konnakkol")!;
  const lead = (await page.evaluate(`(async (sound, sollus) => {
    const lead = sound.audioStartLatency();
    await sound.playKonnakkolLine(sollus, { system: "carnatic", tempo: "60" });
    sound.connectStudio(() => ({ instrument: "veena", gamakaPlayback: true }));
    await sound.playKonnakkolLine(sollus, { system: "carnatic", tempo: "60" });
    return lead;
  })(globalThis.orlumiSound, ${JSON.stringify("sollus" in line ? line.sollus : [])})`)) as number;
  expect(lead).toBe(2.3);
  expect(sent.map((command) => command.cmd)).toEqual(["play_audio"]);
  const scratch = scratchFolder();
  const path = scratch.path("konnakkol.wav");
  writeFileSync(path, Uint8Array.from(sent[0]!.bytes!));
  // Seven pulses of a quarter second after the lead-in, and 0.6 s of tail.
  expect(soxInfo(path)).toEqual({ rate: 44_100, channels: 1, seconds: expect.closeTo(2.3 + 7 * 0.25 + 0.6, 3) });
  scratch.remove();
});

test("live tala clicks report each beat of the cycle in order and nothing after they stop", async ({ page }) => {
  await loadSound(page);
  const beats = (await page.evaluate(`(async (sound) => {
    const beats = [];
    const stop = sound.startLiveTalaClicks([2, 1], 300, (position, sam, angaStart) => beats.push([position, sam, angaStart]), 220);
    await new Promise((resolve) => setTimeout(resolve, 900));
    stop();
    const seen = beats.length;
    await new Promise((resolve) => setTimeout(resolve, 700));
    stop();
    return { beats, seen };
  })(globalThis.orlumiSound)`)) as { beats: [number, boolean, boolean][]; seen: number };
  expect(beats.beats.length).toBe(beats.seen);
  expect(beats.beats.length).toBeGreaterThanOrEqual(3);
  const cycle = [[0, true, true], [1, false, false], [2, false, true]];
  beats.beats.forEach((beat, k) => expect(beat).toEqual(cycle[k % 3]));
});
