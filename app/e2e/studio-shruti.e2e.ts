// The shruti box in the page: opened from the palette, it loops a recording
// picked through the native open dialog until stopped, keeps its settings
// in the workspace, and says why a picked file cannot be used.

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { encodeWav } from "../src/studio/sound/model";
import { expect, test } from "./fixtures";
import { openFolder, runCommand, text } from "./notes";
import { shoot } from "./studio-notes";


/** The sound commands the page sends, with the frames of each clip (16-bit mono). */
function watchSound(page: Page) {
  const sent: { cmd: string; frames?: number }[] = [];
  page.on("request", (request: Request) => {
    const body = request.method() === "POST" ? request.postData() : null;
    const message = body === null ? undefined : (JSON.parse(body) as { cmd?: string; args?: { bytes?: number[] } });
    if (message?.cmd !== undefined && /audio/.test(message.cmd)) {
      sent.push({ cmd: message.cmd, ...(message.args?.bytes === undefined ? {} : { frames: (message.args.bytes.length - 44) / 2 }) });
    }
  });
  return sent;
}


test("the shruti box loops a picked recording until stopped, keeps its settings, and says why a file cannot be used", async ({ page, bridge, workspace }) => {
  const sent = watchSound(page);
  // Four seconds of a 200 Hz tone, and a file that is no audio.
  const tone = Float32Array.from({ length: 22_050 * 4 }, (_, index) => 0.5 * Math.sin((2 * Math.PI * 200 * index) / 22_050));
  writeFileSync(join(workspace, "drone.wav"), encodeWav([tone], 22_050));
  writeFileSync(join(workspace, "notes.wav"), "these are notes, not sound");
  await page.setViewportSize({ width: 1280, height: 1000 });
  await openFolder(page, bridge, workspace);

  await runCommand(page, "Carnatic: shruti box / tambura");
  await page.locator("#sh-toggle").waitFor();
  expect(await page.locator("#sh-sa option:checked").textContent()).toBe("C4 · 261.63 Hz");
  await page.selectOption("#sh-sa", "246.94");
  await page.selectOption("#sh-voice", "custom");
  await bridge.hook("dialog", { kind: "open", answer: join(workspace, "drone.wav") });
  await page.click("#sh-cust-pick");
  await expect.poll(() => text(page, "#sh-cust-name")).toBe("drone.wav");
  await page.selectOption("#sh-cust-root", "196.00");

  await page.click("#sh-toggle");
  expect(await text(page, "#sh-toggle")).toBe("■ Stop");
  // The idle output's silent warm-up, then the clip: 200 Hz recorded as G3 moved to B3 (rate 1.26) makes 4 s about 3.17 s,
  // sent again a second later (each copy 2.5 s before the last one ends, at least a second apart).
  await expect.poll(() => sent.filter((command) => command.cmd === "play_audio_bg").length, { timeout: 20_000 }).toBeGreaterThanOrEqual(2);
  expect(sent[0]).toEqual({ cmd: "play_audio", frames: Math.ceil(2.6 * 22_050) });
  expect(sent[1]!.cmd).toBe("play_audio");
  expect(sent[1]!.frames! / 22_050).toBeCloseTo(4 / (246.94 / 196), 2);
  expect(sent.slice(2).every((command) => command.cmd === "play_audio_bg" && command.frames === sent[1]!.frames)).toBe(true);
  expect(await text(page, "#sh-status")).toBe("playing · 15 min");
  await shoot(page, "shruti-box");

  await page.click("#sh-toggle");
  await expect.poll(() => sent.at(-1)?.cmd).toBe("stop_audio");
  expect([await text(page, "#sh-toggle"), await text(page, "#sh-status")]).toEqual(["▶ Start", ""]);
  const count = sent.length;
  await page.waitForTimeout(1500);
  expect(sent).toHaveLength(count);

  // Saved on start: the Sa the user chose is the transcription default now, and the recording with its Sa.
  const settings = () => JSON.parse(readFileSync(join(workspace, ".orlumi/carnatic/settings.json"), "utf8")) as Record<string, unknown>;
  expect(settings()).toMatchObject({
    defaultSa: 246.94, droneVoice: "custom", droneSamplePath: join(workspace, "drone.wav"), droneSampleRootHz: 196, shrutiPreset: "Pa",
  });

  // A file that is no audio: the reason, and nothing sent.
  await bridge.hook("dialog", { kind: "open", answer: join(workspace, "notes.wav") });
  await page.click("#sh-cust-pick");
  await expect.poll(() => text(page, "#sh-cust-name")).toBe("notes.wav");
  await page.click("#sh-toggle");
  await expect.poll(() => text(page, "#sh-status")).toBe("could not decode that recording — choose a WAV, FLAC, Ogg or MP3 file");
  expect(sent).toHaveLength(count);
  await page.click("#sh-toggle");

  // Closing the box keeps what was chosen.
  await page.click("#sh-close");
  expect(await page.locator("#sh-toggle").count()).toBe(0);
  expect(settings()).toMatchObject({ droneSamplePath: join(workspace, "notes.wav") });
});

// The synthesised drone with a metronome and its running beat dots, for a person to look at (the three-minute clip is slow to hand over).
test.skipIf(!process.env.ORLUMI_SCREENSHOTS)("the shruti box with a metronome shows the tala's beats", async ({ page, bridge, workspace }) => {
  await page.setViewportSize({ width: 1280, height: 1000 });
  await openFolder(page, bridge, workspace);
  await runCommand(page, "Carnatic: shruti box / tambura");
  await page.click("#sh-tala-on");
  await page.selectOption("#sh-tala", "Adi");
  await page.fill("#sh-bpm", "90");
  await page.press("#sh-bpm", "Tab");
  await page.click("#sh-toggle");
  await expect.poll(() => text(page, "#sh-status"), { timeout: 60_000 }).toBe("playing · 15 min · Adi");
  expect(await page.locator("#sh-beats .sh-beat").count()).toBe(8);
  await shoot(page, "shruti-box-metronome");
  await page.click("#sh-toggle");
}, 120_000);
