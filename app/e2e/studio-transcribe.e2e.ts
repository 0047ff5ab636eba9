// The transcribe dialog in the page: a sung scale picked as a file becomes a
// block at the cursor, the fake microphone's recording does too, and HD
// separation asks for an open folder and reports a missing model.

import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { appDir } from "./bridge";
import { expect, test } from "./fixtures";
import { editorText, openCard, openFolder, runCommand, text, toEnd } from "./notes";
import { shoot, writeSungTones } from "./studio-notes";

const status = (page: Page) => text(page, "#status");


// Mohanam's S R G P D S+ at Sa = C4, half a second each, with a few harmonics.
const MOHANAM_HZ = [261.63, 293.66, 329.63, 392.0, 440.0, 523.25];

function singScale(path: string): void {
  writeSungTones(path, MOHANAM_HZ, 0.5, ["fade", "0.01", "-0", "0.01"]);
}

async function openDialog(page: Page): Promise<void> {
  await runCommand(page, "Carnatic: transcribe audio → swaras");
  await page.locator("#tr-file").waitFor();
}

async function pickFile(page: Page, path: string): Promise<void> {
  const chooser = page.waitForEvent("filechooser");
  await page.click("#tr-file");
  await (await chooser).setFiles(path);
}

describe("transcribe dialog", () => {
  test.scoped({ notes: { "a.md": "# A\n\n" } });

  test("a picked recording of a scale is transcribed into a block at the cursor with the chosen raga, tala and tempo", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openFolder(page, bridge, workspace);
    await openCard(page, "A", "a.md");
    await toEnd(page);
    await openDialog(page);
    expect(await page.locator("#tr-sa option").allTextContents()).toEqual([
      "Auto-detect", "G3 (low) · 196.00 Hz", "A3 · 220.00 Hz", "A#3 · 233.08 Hz", "B3 · 246.94 Hz", "C4 · 261.63 Hz",
      "C#4 · 277.18 Hz", "D4 · 293.66 Hz", "D#4 · 311.13 Hz", "E4 · 329.63 Hz",
    ]);
    await page.fill("#tr-raga", "mohanam");
    await page.fill("#tr-tala", "Sometala");
    expect([await text(page, "#tr-raga-hint"), await text(page, "#tr-tala-hint")]).toEqual(["✓ known", "• custom (no snapping)"]);
    await page.fill("#tr-tala", "Adi");
    await page.selectOption("#tr-sa", "261.63");
    await page.fill("#tr-bpm", "60");
    await shoot(page, "transcribe-dialog");

    const wav = join(workspace, "scale.wav");
    singScale(wav);
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { statuses: string[] }).statuses = seen;
      const line = document.querySelector("#status")!;
      new MutationObserver(() => seen.push(line.textContent ?? "")).observe(line, { childList: true, characterData: true, subtree: true });
    });
    await pickFile(page, wav);
    await expect.poll(() => status(page), { timeout: 30_000 }).toBe("transcription inserted — please verify");
    expect(await page.locator("#tr-file").count()).toBe(0);
    // The worker's progress shows in the status line, rising, before the result.
    const statuses = await page.evaluate(() => (window as unknown as { statuses: string[] }).statuses);
    const percents = statuses.map((line) => /^transcribing… \(best-effort\) (\d+)%$/.exec(line)?.[1]).filter((p) => p !== undefined).map(Number);
    expect(percents.length).toBeGreaterThan(2);
    expect(percents).toEqual([...percents].sort((x, y) => x - y));
    expect(statuses.indexOf("decoding audio…")).toBeLessThan(statuses.findIndex((line) => line.endsWith("%")));
    const note = await editorText(page);
    expect(note).toMatch(/^# A\n\n\n```carnatic\nraga: mohanam\ntala: Adi\ntempo: 60\nprovenance: user-transcribed\n/);
    const swaras = /\nSw: (.*)\n```\n$/.exec(note)?.[1] ?? "";
    // The scale's six notes in order, each possibly lengthened or marked, with bar lines between.
    const notes = swaras.split(/\s+/).filter((token) => /^[SRGMPDN]/.test(token)).map((token) => token.replace(/[^SRGMPDN+]/g, ""));
    expect(notes.filter((swara, index) => swara !== notes[index - 1])).toEqual(["S", "R", "G", "P", "D", "S+"]);
    expect(swaras).toContain("|");
  });

  test("a recording from the microphone is transcribed; Cancel during a recording leaves nothing running", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "A", "a.md");
    await toEnd(page);
    await openDialog(page);
    await page.click("#tr-record");
    await expect.poll(() => text(page, "#tr-record"), { timeout: 5000 }).toMatch(/^■ Stop \(0:0\d\)$/);
    expect(await page.locator("#tr-file").isDisabled()).toBe(true);
    await shoot(page, "transcribe-recording");
    // A press on the backdrop does not end a recording.
    await page.mouse.click(5, 5);
    expect(await page.locator("#tr-record").count()).toBe(1);
    await page.click("#tr-cancel");
    expect(await page.locator("#tr-record").count()).toBe(0);
    expect(await editorText(page)).toBe("# A\n\n");

    await openDialog(page);
    await page.click("#tr-record");
    await expect.poll(() => text(page, "#tr-record"), { timeout: 5000 }).toBe("■ Stop (0:01)");
    await page.click("#tr-record");
    await expect.poll(() => status(page), { timeout: 30_000 }).toMatch(/^transcription inserted — please verify \(Sa auto ≈ [\d.]+ Hz\)$/);
    // The fake microphone gives short beeps, which may be too short to be
    // notes: then the block says so in a comment.
    expect(await editorText(page)).toMatch(
      /^# A\n\n\n```carnatic\n(raga: .*\n)?tempo: \d+\nprovenance: user-transcribed\n\/\/ transcribed from audio.*\n(Sw: .+|\/\/ \(no clear pitch detected\))\n```\n$/,
    );
  });

  test("HD separation needs an open folder, and without its model says so after writing the stereo input", async ({ page, bridge, workspace }) => {
    const wav = join(workspace, "scale.wav");
    singScale(wav);
    await openDialog(page);
    await page.check("#tr-studio");
    await pickFile(page, wav);
    await expect.poll(() => status(page)).toBe("open a vault first — HD separation needs local storage");
    expect(existsSync(join(workspace, ".orlumi", "carnatic", "sep_in.wav"))).toBe(false);

    await openFolder(page, bridge, workspace);
    await openCard(page, "A", "a.md");
    await openDialog(page);
    await page.check("#tr-studio");
    await pickFile(page, wav);
    await expect.poll(() => status(page), { timeout: 30_000 }).toMatch(/^HD separation unavailable \(.+\) — add the HD model or use the free path$/);
    const input = readFileSync(join(workspace, ".orlumi", "carnatic", "sep_in.wav"));
    // 16-bit stereo at 44.1 kHz, 3 s: the mono source in both channels.
    expect([input.readUInt16LE(22), input.readUInt32LE(24), input.readUInt16LE(34)]).toEqual([2, 44_100, 16]);
    expect(input.readUInt32LE(40)).toBe(3 * 44_100 * 4);
    expect(input.readInt16LE(44 + 4 * 20_000)).toBe(input.readInt16LE(46 + 4 * 20_000));
    expect(await editorText(page)).toBe("# A\n\n");
  });

  test("HD separation round-trips through the back end with a model that keeps the voice as it is", async ({ page, bridge, workspace }) => {
    // The separation tests' tiny models; "identity" answers the whole input as the voice.
    const models = mkdtempSync(join(tmpdir(), "orlumi-models-"));
    execFileSync("/usr/bin/python3", [join(appDir, "..", "audio", "tests", "make_models.py"), models]);
    mkdirSync(join(workspace, ".orlumi", "carnatic"), { recursive: true });
    copyFileSync(join(models, "identity.onnx"), join(workspace, ".orlumi", "carnatic", "umxhq_vocals.onnx"));
    const wav = join(workspace, "scale.wav");
    singScale(wav);
    await openFolder(page, bridge, workspace);
    await openCard(page, "A", "a.md");
    await toEnd(page);
    await openDialog(page);
    await page.fill("#tr-raga", "Mohanam");
    await page.selectOption("#tr-sa", "261.63");
    await page.check("#tr-studio");
    await pickFile(page, wav);
    await expect.poll(() => status(page), { timeout: 100_000 }).toBe("transcription inserted — please verify");
    expect(existsSync(join(workspace, ".orlumi", "carnatic", "sep_out.wav"))).toBe(true);
    const note = await editorText(page);
    expect(note).toMatch(/^# A\n\n\n```carnatic\nraga: Mohanam\ntempo: 80\nprovenance: user-transcribed\n/);
    const swaras = /\nSw: (.*)\n```\n$/.exec(note)?.[1] ?? "";
    expect(swaras.match(/[SRGPD]\+?/g)?.filter((swara, index, all) => swara !== all[index - 1])).toEqual(["S", "R", "G", "P", "D", "S+"]);
  }, 120_000);
});
