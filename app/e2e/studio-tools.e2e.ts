// The music studio's frame and score exports in the page: the side panel and
// palette commands, the music settings per workspace, and saving a block as
// MIDI, MusicXML, LilyPond, SVG and PNG through the native save dialog.

import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { editorText, openCard, openFolder, text } from "./notes";
import { liveGrids, shoot, TWO_SYSTEMS } from "./studio-notes";

const shots = process.env.ORLUMI_SCREENSHOTS;
const status = (page: Page) => text(page, "#status");

describe("the side panel", () => {
  // The starters go into the note shown: the editor takes text only while it holds one.
  test.scoped({ launchArgs: ["practice.md"], notes: { "practice.md": "" } });

  test("the side panel's groups and starters insert their text; kriti templates and tools run through the palette", async ({ page, bridge, workspace }) => {
    await expect.poll(() => status(page)).toBe("opened practice.md");
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.click(".side-tab[data-tab=carnatic]");
    const groups = page.locator("#pane-carnatic .cn-panel-group");
    await expect.poll(() => groups.count()).toBe(5);
    expect(await page.locator("#pane-carnatic .cn-panel-kriti").count()).toBe(30);
    expect(await page.locator("#pane-carnatic .cn-panel-groupbody:visible").count()).toBe(0);
    await groups.first().click();
    expect(await groups.first().locator(".cn-panel-caret").textContent()).toBe("▾");
    await shoot(page, "panel");

    await page.locator("#pane-carnatic .cn-panel-btn", { hasText: "Sarali Varisai" }).click();
    await expect.poll(() => liveGrids(page).count()).toBe(1);
    expect(await editorText(page)).toContain("```carnatic\nraga: Mayamalavagowla\ntala: Adi\ntype: Sarali Varisai\n\nS R G M | P D | N S+ ||");
    expect(await liveGrids(page).locator(".cn-row").count()).toBe(2);
    expect(await liveGrids(page).locator(".cn-warn").count()).toBe(0);
    await page.click("#save");
    await expect.poll(() => status(page)).toBe("saved");

    // A tool's panel button opens it.
    await page.locator("#pane-carnatic .cn-panel-group", { hasText: "Practice" }).click();
    await page.locator("#pane-carnatic .cn-panel-btn", { hasText: "Voice tuner" }).click();
    await page.click("#tu-close");

    // The palette: the shell's commands, the studio's 25, then a template per kriti.
    await page.keyboard.press("Control+Shift+P");
    const titles = await page.locator(".pal-item .pal-main").allTextContents();
    await page.keyboard.press("Escape");
    expect(titles.slice(27, 52).filter((title) => /^(Carnatic|Hindustani): /.test(title))).toHaveLength(25);
    expect(titles[31]).toBe("Carnatic: insert example score (demo)");
    expect(titles[51]).toBe("Carnatic: settings");
    expect(titles).toContain("New note — Vatapi Ganapatim · Hamsadhwani · Dikshitar");

    // A kriti of the panel makes a new note from its template, where the save dialog says.
    const note = join(workspace, "Vatapi.md");
    await bridge.hook("dialog", { kind: "save", answer: note });
    await page.locator("#pane-carnatic .cn-panel-kriti", { hasText: "Vatapi Ganapatim" }).click();
    await expect.poll(() => editorText(page)).toMatch(/^# Vatapi Ganapatim\n\n```carnatic\nraga: Hamsadhwani\ntala: /);
    expect(readFileSync(note, "utf8")).toBe(await editorText(page));
    expect(readFileSync(note, "utf8")).toContain("kriti: Vatapi Ganapatim\n\n// Fill swaras (Sw:) and sahitya (Sa:) per your pathantaram.\nsection: Pallavi");
    await expect.poll(() => liveGrids(page).count()).toBe(1);
  });
});

describe("music settings", () => {
  test.scoped({ notes: { ".orlumi/carnatic/settings.json": '{"defaultTempo": 95, "extra": 1}', "a.md": "# A\n" } });

  const settingsFile = (folder: string) => join(folder, ".orlumi", "carnatic", "settings.json");

  async function openSettings(page: Page): Promise<void> {
    await page.keyboard.press("Control+Shift+P");
    await page.keyboard.type("Carnatic: settings");
    await page.keyboard.press("Enter");
    await page.locator("#s-tempo").waitFor();
  }

  test("are saved into the open workspace and read again from it", async ({ page, bridge, workspace }) => {
    const other = mkdtempSync(join(tmpdir(), "orlumi-e2e-other-"));
    mkdirSync(join(other, ".orlumi", "carnatic"), { recursive: true });
    writeFileSync(settingsFile(other), '{"defaultSa": 300}');
    try {
      await openFolder(page, bridge, workspace);
      await openSettings(page);
      expect(await page.inputValue("#s-tempo")).toBe("95");
      expect(await page.locator("#s-sa option:checked").textContent()).toBe("Auto");
      if (shots) {
        await page.setViewportSize({ width: 1280, height: 900 });
        await shoot(page, "settings");
      }
      await page.selectOption("#s-inst", "flute");
      await page.fill("#s-raga", "Mechakalyani (Kalyani)");
      expect(await text(page, "#s-raga-hint")).toBe("✓ known");
      await page.press("#s-raga", "Enter");
      await expect.poll(() => JSON.parse(readFileSync(settingsFile(workspace), "utf8"))).toMatchObject({
        defaultTempo: 95, instrument: "flute", defaultRaga: "Mechakalyani (Kalyani)", extra: 1,
      });
      await page.click("#s-close");

      await openFolder(page, bridge, other);
      await openSettings(page);
      await expect.poll(() => page.inputValue("#s-tempo")).toBe("80");
      expect(await page.inputValue("#s-inst")).toBe("veena");
      expect(await page.locator("#s-sa").evaluate((select) => (select as HTMLSelectElement).selectedIndex)).toBe(-1);
      await page.fill("#s-tempo", "1000");
      await page.press("#s-tempo", "Tab");
      await expect.poll(() => JSON.parse(readFileSync(settingsFile(other), "utf8"))).toMatchObject({ defaultTempo: 400, defaultSa: 300 });
      await page.mouse.click(5, 5);
      expect(await page.locator("#s-tempo").count()).toBe(0);

      await openFolder(page, bridge, workspace);
      await openSettings(page);
      await expect.poll(() => page.inputValue("#s-inst")).toBe("flute");
      expect(await page.inputValue("#s-tempo")).toBe("95");
    } finally {
      rmSync(other, { recursive: true, force: true });
    }
  });
});

describe("score exports", () => {
  test.scoped({ notes: { "Practice.md": TWO_SYSTEMS } });

  const runs = (command: string, args: string[]) => spawnSync(command, args, { stdio: "ignore" }).status === 0;
  const lilypond = runs("lilypond", ["--version"]);
  const musescore = ["mscore3", "musescore3"].find((name) => runs("which", [name]));
  // Debian's python3-mido installs into the system interpreter.
  const python = ["/usr/bin/python3", "python3"].find((name) => runs(name, ["-c", "import mido"]));
  const readMidi = join(import.meta.dirname, "..", "tests", "studio", "exports", "consumers", "read_midi.py");

  /** Saves through a block button or dialog button, answering the save dialog with `path`. */
  async function save(page: Page, bridge: { hook(name: "dialog", body: unknown): Promise<void> }, button: string, path: string, done: string) {
    await bridge.hook("dialog", { kind: "save", answer: path });
    await page.locator(button).click();
    await expect.poll(() => status(page)).toBe(done);
  }

  test("MIDI, MusicXML and LilyPond are saved from the grid's buttons; SVG and PNG from the typeset dialog", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await openCard(page, "Practice", "Practice.md");
    await expect.poll(() => liveGrids(page).count()).toBe(2);
    const grid = '#editor .cn-inline >> nth=0 >> .cn-btn';
    const out = join(workspace, "out");
    mkdirSync(out);

    await save(page, bridge, `${grid} >> text="⬇ MIDI"`, join(out, "Nannu-Palimpa.mid"), "exported MIDI");
    expect([...readFileSync(join(out, "Nannu-Palimpa.mid")).subarray(0, 4)]).toEqual([0x4d, 0x54, 0x68, 0x64]);
    if (python) {
      const read = spawnSync(python, [readMidi, join(out, "Nannu-Palimpa.mid")], { encoding: "utf8" });
      expect(read.status, read.stderr).toBe(0);
      const midi = Object.values(JSON.parse(read.stdout) as Record<string, { type: number; tempo: number; notes: number[][] }>)[0];
      // Sa is middle C; the first row S R G P D of Mohanam at the default 80 bpm.
      expect(midi?.type).toBe(0);
      expect(midi?.tempo).toBe(750_000);
      expect(midi?.notes.slice(0, 5).map(([key]) => key)).toEqual([60, 62, 64, 67, 69]);
    }
    await save(page, bridge, `${grid} >> text="⬇ MusicXML"`, join(out, "Nannu-Palimpa.musicxml"), "exported MusicXML");
    expect(readFileSync(join(out, "Nannu-Palimpa.musicxml"), "utf8")).toContain('<score-partwise version="3.1"><work><work-title>Nannu Palimpa</work-title>');
    if (musescore) {
      const converted = spawnSync(musescore, ["-o", join(out, "musescore.pdf"), join(out, "Nannu-Palimpa.musicxml")], {
        encoding: "utf8",
        env: { ...process.env, QT_QPA_PLATFORM: "offscreen", XDG_RUNTIME_DIR: out },
      });
      expect(converted.status, converted.stdout + converted.stderr).toBe(0);
      expect(existsSync(join(out, "musescore.pdf"))).toBe(true);
    }
    await save(page, bridge, `${grid} >> text="⬇ LilyPond"`, join(out, "Nannu-Palimpa.ly"), "exported LilyPond");
    if (lilypond) {
      const engraved = spawnSync("lilypond", ["--loglevel=ERROR", "-o", join(out, "engraved"), join(out, "Nannu-Palimpa.ly")], { encoding: "utf8" });
      expect(engraved.stderr).toBe("");
      expect(engraved.status).toBe(0);
      expect(existsSync(join(out, "engraved.pdf"))).toBe(true);
    }

    // An empty dialog queue answers as cancelled: nothing is written, the status stays.
    await page.locator(`${grid} >> text="⬇ MIDI"`).click();
    await page.waitForTimeout(300);
    expect(await status(page)).toBe("exported LilyPond");

    await page.locator(`${grid} >> text="▦ Typeset"`).click();
    await page.locator(".ty-drawing img").waitFor();
    if (shots) {
      await page.setViewportSize({ width: 1280, height: 900 });
      await shoot(page, "typeset");
    }
    await save(page, bridge, "#ty-svg", join(out, "Nannu-Palimpa.svg"), "exported SVG");
    await save(page, bridge, "#ty-png", join(out, "Nannu-Palimpa.png"), "exported PNG");
    const svg = readFileSync(join(out, "Nannu-Palimpa.svg"), "utf8");
    const size = /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="(\d+)" height="(\d+)"/.exec(svg);
    const png = readFileSync(join(out, "Nannu-Palimpa.png"));
    expect([...png.subarray(0, 8)]).toEqual([137, 80, 78, 71, 13, 10, 26, 10]);
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([Number(size?.[1]) * 2, Number(size?.[2]) * 2]);
    await page.locator("#ty-close").click();
    expect(await page.locator(".ty-drawing").count()).toBe(0);
  });
});
