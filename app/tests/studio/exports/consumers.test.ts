// Real programs judge our score files: LilyPond engraves our .ly, MuseScore
// converts our MusicXML, and mido reads our MIDI. Each group runs only when
// its program is installed (scripts/setup installs them all).

import { DOMParser } from "@xmldom/xmldom";
import { execFile, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { lilyPondText, midiFileBytes, musicXmlText } from "../../../src/studio/exports";
import { parseNotationBlock, type NotationBlock } from "../../../src/studio/notation";
import { buildEventTimeline } from "../../../src/studio/sound/timeline";
import { corpusBlocks } from "../fixtures";

function runs(command: string, args: string[]): boolean {
  const result = spawnSync(command, args, { stdio: "ignore", timeout: 30_000 });
  return result.status === 0;
}

const lilypond = runs("lilypond", ["--version"]);
const musescore = ["mscore3", "musescore3"].find((name) => runs("which", [name]));
// Debian's python3-mido installs into the system interpreter.
const python = ["/usr/bin/python3", "python3"].find((name) => runs(name, ["-c", "import mido"]));

function title(name: string, available: unknown, tool: string): string {
  return available ? name : `${name} (skipped: ${tool} is not installed; scripts/setup installs it)`;
}

const corpus = corpusBlocks().map((entry) => ({ ...entry, block: parseNotationBlock(entry.text, entry.system) }));
let folder = "";

beforeAll(() => {
  folder = mkdtempSync(join(tmpdir(), "orlumi-scores-"));
});

afterAll(() => {
  rmSync(folder, { recursive: true, force: true });
});

function writeAll(extension: string, content: (block: NotationBlock) => string | Uint8Array): string[] {
  return corpus.map(({ name, block }) => {
    const path = join(folder, `${name}.${extension}`);
    writeFileSync(path, content(block));
    return path;
  });
}

describe(title("LilyPond", lilypond, "lilypond"), () => {
  it.skipIf(!lilypond)("engraves every block of the corpus without an error or warning", async () => {
    const sources = writeAll("ly", lilyPondText);
    // One run for the whole corpus: LilyPond is slow to start. Output goes to
    // the working folder, named after each source. Run without blocking the
    // test worker, whose messages to the runner time out after a minute.
    const result = await new Promise<{ status: number | null; output: string }>((resolve) => {
      execFile("lilypond", ["-dno-point-and-click", "--loglevel=WARN", ...sources], { cwd: folder, encoding: "utf8", timeout: 240_000 }, (error, stdout, stderr) =>
        resolve({ status: error ? (typeof error.code === "number" ? error.code : null) : 0, output: stderr + stdout }),
      );
    });
    expect(result.output).toBe("");
    expect(result.status).toBe(0);
    for (const { name } of corpus) {
      expect(statSync(join(folder, `${name}.pdf`)).size, name).toBeGreaterThan(1000);
    }
  }, 300_000);
});

describe(title("MuseScore", musescore, "musescore3"), () => {
  it("our MusicXML is well-formed XML", () => {
    for (const path of writeAll("musicxml", musicXmlText)) {
      const errors: string[] = [];
      const document = new DOMParser({ onError: (level, message) => void errors.push(`${level}: ${message}`) })
        .parseFromString(readFileSync(path, "utf8"), "application/xml");
      expect(errors, path).toEqual([]);
      expect(document.documentElement?.tagName).toBe("score-partwise");
    }
  });

  it.skipIf(!musescore)("converts every block of the corpus to PDF", () => {
    const sources = writeAll("musicxml", musicXmlText);
    const job = join(folder, "job.json");
    const pdfs = sources.map((source) => source.replace(/\.musicxml$/, "-musescore.pdf"));
    writeFileSync(job, JSON.stringify(sources.map((source, index) => ({ in: source, out: pdfs[index] }))));
    const result = spawnSync(musescore ?? "", ["-j", job], {
      encoding: "utf8",
      timeout: 240_000,
      env: { ...process.env, QT_QPA_PLATFORM: "offscreen", XDG_RUNTIME_DIR: folder },
    });
    const log = result.stdout + result.stderr;
    expect(result.status, log).toBe(0);
    expect(log.match(/\.\.\. success!/g)?.length, log).toBe(sources.length);
    for (const pdf of pdfs) {
      expect(existsSync(pdf) && statSync(pdf).size > 1000, pdf).toBe(true);
    }
  }, 300_000);
});

interface MidoFile { type: number; tracks: number; ticksPerBeat: number; tempo: number; notes: number[][]; open: number }

describe(title("mido", python, "python3-mido"), () => {
  it.skipIf(!python)("reads the notes of the timeline back from our MIDI files", () => {
    const paths = writeAll("mid", midiFileBytes);
    const result = spawnSync(python ?? "", [join(import.meta.dirname, "consumers", "read_midi.py"), ...paths], {
      encoding: "utf8",
      timeout: 60_000,
    });
    expect(result.status, result.stderr).toBe(0);
    const files = JSON.parse(result.stdout) as Record<string, MidoFile>;
    corpus.forEach(({ name, block }, index) => {
      const file = files[paths[index] ?? ""];
      const timeline = buildEventTimeline(block);
      // A note starts after everything before it, sounding or silent.
      const expected: number[][] = [];
      let now = 0;
      for (const event of timeline.events) {
        const ticks = Math.max(1, Math.round(event.beats * 480));
        if (event.semi !== null && event.semi + 60 >= 0 && event.semi + 60 <= 127) {
          expected.push([60 + event.semi, now, ticks, 80]);
        }
        now += ticks;
      }
      expect(file, name).toMatchObject({ type: 0, tracks: 1, ticksPerBeat: 480, open: 0 });
      expect(file?.tempo, name).toBe(Math.round(60_000_000 / timeline.bpm));
      expect(file?.notes, name).toEqual(expected);
    });
  }, 120_000);
});
