// Batch transcription in the page: recordings picked together become one
// note each at the root, a taken name moves to the next " (n)", and a file
// that does not decode is reported without stopping the batch.

import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, describe } from "vitest";
import { expect, test } from "./fixtures";
import { openFolder, runCommand, text } from "./notes";
import { shoot, writeSungTones } from "./studio-notes";

const recordings = mkdtempSync(join(tmpdir(), "orlumi-batch-"));
afterAll(() => rmSync(recordings, { recursive: true, force: true }));


describe("batch transcription", () => {
  test.scoped({ notes: { "Song.md": "# Song\n\nmine\n" } });

  test("three recordings named alike become song (2) and song (3) beside the user's Song.md; an undecodable one is reported", async ({ page, bridge, workspace }) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const paths: string[] = [];
    for (const [folder, hz] of [["a", 261.63], ["b", 329.63]] as const) {
      mkdirSync(join(recordings, folder));
      paths.push(join(recordings, folder, "song.wav"));
      execFileSync("sox", ["-n", "-r", "44100", "-c", "1", paths.at(-1)!, "synth", "1.5", "sine", String(hz), "vol", "0.3"]);
    }
    mkdirSync(join(recordings, "c"));
    paths.push(join(recordings, "c", "song.wav"));
    writeFileSync(paths.at(-1)!, "not audio");

    await openFolder(page, bridge, workspace);
    await runCommand(page, "Carnatic: batch transcribe (folder/album)");
    const chooser = page.waitForEvent("filechooser");
    await page.click("#pk-go");
    await (await chooser).setFiles(paths);
    await expect.poll(() => status(page), { timeout: 60_000 }).toBe("batch done — 2 saved, 1 failed");
    expect(await page.locator("#bt-list .bt-status").allTextContents()).toEqual([
      "✓ saved", "✓ saved", "error: could not decode audio (unsupported codec/container, or the file is too long to render)",
    ]);
    expect(await page.locator("#bt-copy").isVisible()).toBe(true);
    await shoot(page, "batch-transcription");

    expect(readdirSync(workspace).filter((name) => name.endsWith(".md")).sort()).toEqual(["Song.md", "song (2).md", "song (3).md"]);
    expect(readFileSync(join(workspace, "Song.md"), "utf8")).toBe("# Song\n\nmine\n");
    expect(readFileSync(join(workspace, "song (2).md"), "utf8")).toMatch(
      /^# song \(2\)\n\n> Transcribed from \*\*song\.wav\*\* — best-effort draft, please verify & correct\.\n\n```carnatic\n/,
    );
  });
});

const status = (page: Page) => text(page, "#status");

/** A melody of semitones above `sa`, 0.4 s a note, with two harmonics. */
function melody(path: string, sa: number, semitones: readonly number[]): void {
  writeSungTones(path, semitones.map((semi) => sa * 2 ** (semi / 12)), 0.4);
}

async function pickForComparison(page: Page, paths: string[]): Promise<void> {
  await runCommand(page, "Carnatic: compare renditions");
  const chooser = page.waitForEvent("filechooser");
  await page.click("#pk-go");
  await (await chooser).setFiles(paths);
}

test("a transposed copy compares near 100 % with the reference, a different tune lower, and a file of no audio as unsupported", async ({ page }) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  const tune = [0, 2, 4, 7, 9, 12, 9, 7, 4, 2, 0, 4, 7, 4, 0];
  const reference = join(recordings, "reference.wav");
  const transposed = join(recordings, "transposed <b>.wav");
  const other = join(recordings, "other.wav");
  const broken = join(recordings, "broken.wav");
  melody(reference, 261.63, tune);
  melody(transposed, 293.66, tune);
  melody(other, 261.63, [0, 1, 5, 6, 8, 10, 11, 8, 6, 5, 1, 0, 5, 1, 0]);
  writeFileSync(broken, "not audio");

  await pickForComparison(page, [reference]);
  await expect.poll(() => page.getByText("Pick at least two recordings to compare against the reference.").count()).toBe(1);
  await page.mouse.click(5, 5);

  await pickForComparison(page, [reference, transposed, other, broken]);
  const rows = page.locator(".rn-row");
  await expect.poll(() => rows.count(), { timeout: 60_000 }).toBe(3);
  const cells = await rows.evaluateAll((all) => all.map((row) => Array.from(row.children, (td) => td.textContent)));
  expect(cells[0]![0]).toBe("transposed <b>.wav");
  expect(Number.parseInt(cells[0]![1]!, 10)).toBeGreaterThanOrEqual(95);
  expect(Number.parseInt(cells[1]![1]!, 10)).toBeLessThan(70);
  expect(cells[2]).toEqual(["broken.wav", "unsupported audio"]);
  await shoot(page, "compare-renditions");
  await page.click("#rn-close");
});
