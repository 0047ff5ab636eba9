// Speed of the notation language: tokenizing, parsing and validating a long
// note, one block of 200 lines as the live editor widget parses it on every
// keystroke, typing at the end of a 10 KB line (time and heap growth with the
// line caches), and a 10 KB konnakkol line of jathi shortcuts. Run by
// bench/studio-notation.sh.

import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { lilyPondText, midiFileBytes, musicXmlText } from "../../app/src/studio/exports";
import { notationLintMarks } from "../../app/src/studio/grid/model/scan";
import { checkNotationBlock, parseNotationBlock, writeNotationBlock } from "../../app/src/studio/notation";
import { buildEventTimeline } from "../../app/src/studio/sound/timeline";

// A block of `lines` lines in the shape real notation takes: a header, then
// sections of swara rows with speeds, gamakas and extenders, lyric and
// meaning lines, sangatis and konnakkol lines.
function blockText(lines: number): string {
  const header = ["raga: Kalyani", "tala: Adi", "tempo: 84", "kriti: Bench", "composer: Someone", "sruti: C#4"];
  const cycle = [
    "section: Pallavi",
    "Sw: S R G M+ | P~ D | N S+ ||",
    "Sa: sa ri ga ma | pa da | ni sa ||",
    "Me: one two three four | five six | seven eight ||",
    "sangati: 2",
    "Sw: ( S R G M ) P , | ( D N ) S+ | N\\ D ||   // a comment",
    "Sa: sa ri ga ma pa _ | da ni sa | ni da ||",
    "Ko(4): T4 T4 | Ta Ka Dhi Mi | T8 ||",
    "Sw: P4 | D2 N2 | S+ ; ||",
    "",
  ];
  const body: string[] = [...header];
  for (let index = 0; body.length < lines; index += 1) {
    body.push(cycle[index % cycle.length] ?? "");
  }
  return body.join("\n");
}

function timeOnce(run: () => void): number {
  const start = performance.now();
  run();
  return performance.now() - start;
}

// Median of `rounds` timings after a warm-up, in milliseconds.
function median(rounds: number, run: () => void): number {
  for (let warm = 0; warm < 5; warm += 1) {
    run();
  }
  const times = Array.from({ length: rounds }, () => timeOnce(run)).sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

function parseAndCheck(text: string): void {
  checkNotationBlock(parseNotationBlock(text, "carnatic"));
}

console.log("notation: tokenize, parse and validate a whole note");
let perLineAt10k = 0;
for (const lines of [2_500, 5_000, 10_000, 20_000]) {
  const text = blockText(lines);
  const ms = median(15, () => parseAndCheck(text));
  const megabytes = new TextEncoder().encode(text).length / 1e6;
  const perLine = (ms * 1000) / lines;
  if (lines === 10_000) {
    perLineAt10k = perLine;
  }
  console.log(
    `  ${String(lines).padStart(6)} lines  ${megabytes.toFixed(2)} MB  ${ms.toFixed(1).padStart(7)} ms  ` +
      `${(megabytes / (ms / 1000)).toFixed(1).padStart(6)} MB/s  ${perLine.toFixed(2)} µs/line`,
  );
}

const keystroke = blockText(200);
const keystrokeMs = median(300, () => parseAndCheck(keystroke));
const goal = 8;
console.log(`notation: one 200-line block, parse and validate (the live widget, every keystroke)`);
console.log(`  median ${keystrokeMs.toFixed(3)} ms (goal under ${goal} ms): ${keystrokeMs < goal ? "met" : "MISSED"}`);

const block = parseNotationBlock(keystroke, "carnatic");
console.log("notation: the same 200-line block through the timeline, the writer and the score writers");
for (const [name, run] of [
  ["timeline", () => buildEventTimeline(block)],
  ["notation writer", () => writeNotationBlock(block)],
  ["MIDI", () => midiFileBytes(block)],
  ["MusicXML", () => musicXmlText(block)],
  ["LilyPond", () => lilyPondText(block)],
] as const) {
  console.log(`  ${name.padEnd(16)} ${median(100, run).toFixed(3)} ms`);
}
console.log(`  (10,000 lines took ${perLineAt10k.toFixed(2)} µs a line)`);

setFlagsFromString("--expose_gc");
const collect = runInNewContext("gc") as () => void;
function heapMegabytes(): number {
  collect();
  collect();
  return process.memoryUsage().heapUsed / 1e6;
}

// As the editor does on each keystroke: the block parsed for its grid and the note linted.
const typedKeys = 600;
const heapGoal = 20;
let typed = `raga: Mohanam\ntala: Adi\n${"S R G M | P D N S+ || ".repeat(460).slice(0, 10_000)}`;
const heapBefore = heapMegabytes();
const typingStart = performance.now();
for (let key = 0; key < typedKeys; key += 1) {
  typed += "SRGx"[key % 4];
  parseNotationBlock(typed, "carnatic");
  notationLintMarks(["```carnatic", ...typed.split("\n"), "```"]);
}
const perKeyMs = (performance.now() - typingStart) / typedKeys;
const heapGrowth = heapMegabytes() - heapBefore;
console.log(`notation: typing ${typedKeys} characters at the end of a 10 KB swara line (parse and lint, each keystroke)`);
console.log(`  ${perKeyMs.toFixed(2)} ms a keystroke; heap grew ${heapGrowth.toFixed(1)} MB (goal under ${heapGoal} MB): ${heapGrowth < heapGoal ? "met" : "MISSED"}`);

const jathiGoal = 50;
const jathiLine = `tala: Adi\ngati: 4\nKo: ${"T64 ".repeat(2_500)}`;
const jathiMs = median(15, () => parseAndCheck(jathiLine));
console.log(`notation: a 10 KB konnakkol line of T64 shortcuts, parse and validate`);
console.log(`  median ${jathiMs.toFixed(2)} ms (of a ${jathiGoal} ms budget to parse and draw it): ${jathiMs < jathiGoal ? "met" : "MISSED"}`);

if (keystrokeMs >= goal || heapGrowth >= heapGoal || jathiMs >= jathiGoal) {
  process.exitCode = 1;
}
