// Speed of the notation language: tokenizing, parsing and validating a long
// note, and one block of 200 lines as the live editor widget parses it on
// every keystroke. Run by bench/studio-notation.sh.

import { lilyPondText, midiFileBytes, musicXmlText } from "../../app/src/studio/exports";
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
if (keystrokeMs >= goal) {
  process.exitCode = 1;
}
