// The LilyPond writer: source for LilyPond 2.20 that engraves the melody on
// one treble staff, with the sahitya as lyrics when the block has any.

import type { NotationBlock } from "../notation";
import { buildEventTimeline, type NoteEvent } from "../sound/timeline";
import { provenanceText } from "./provenance";
import { exportTexts } from "./strings";

const pitchNames = ["c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "b"] as const;

/** Note name of a MIDI key in absolute octave entry: 60 is c', 48 c, 36 c, and 72 c''. */
export function lilyPondPitch(key: number): string {
  const pitchClass = ((key % 12) + 12) % 12;
  const octave = Math.floor(key / 12) - 4;
  return (pitchNames[pitchClass] ?? "c") + (octave >= 0 ? "'".repeat(octave) : ",".repeat(-octave));
}

const durations: readonly (readonly [number, string])[] = [
  [4, "1"], [3, "2."], [2, "2"], [1.5, "4."], [1, "4"], [0.75, "8."], [0.5, "8"], [0.375, "16."], [0.25, "16"], [0.125, "32"],
];

/** The written duration nearest to a length in beats; of two equally near the longer wins. */
export function lilyPondDuration(beats: number): string {
  let best = durations[0] ?? [4, "1"];
  for (const entry of durations) {
    if (Math.abs(entry[0] - beats) < Math.abs(best[0] - beats)) {
      best = entry;
    }
  }
  return best[1];
}

/** A LilyPond string: between double quotes, with backslashes and double quotes escaped. */
export function lilyPondQuote(text: string): string {
  return `"${text.replace(/\\/g, "\\\\").replace(/"/g, '\\"')}"`;
}

// A syllable of letters (and apostrophes inside a word) is safe to write as
// it is; anything else (braces, backslashes, "#", "$", "%", digits, quotes,
// "--", "~") would be read by LilyPond as syntax, so it is quoted.
const plainSyllable = /^\p{L}[\p{L}\p{M}']*$/u;

function lyricToken(event: NoteEvent): string {
  const lyric = event.lyric;
  if (lyric === undefined || lyric === "" || lyric === "_") {
    return "_";
  }
  return plainSyllable.test(lyric) ? lyric : lilyPondQuote(lyric);
}

function hasLyric(event: NoteEvent): boolean {
  return event.semi !== null && event.lyric !== undefined && event.lyric !== "" && event.lyric !== "_";
}

/**
 * The block as LilyPond source: version, provenance comment, header (title,
 * composer, raga and tala), the melody with its tempo, the words when any
 * sounding note has a syllable, and the score. Gamakas, bars, sections and
 * the sruti are not written.
 */
export function lilyPondText(block: NotationBlock): string {
  const { meta } = block;
  const timeline = buildEventTimeline(block);
  const melody = timeline.events.map((event) =>
    (event.semi === null ? "r" : lilyPondPitch(60 + event.semi)) + lilyPondDuration(event.beats));
  const withWords = timeline.events.some(hasLyric);
  const lines = ['\\version "2.20.0"'];
  const provenance = provenanceText(meta);
  if (provenance !== undefined) {
    lines.push(`% provenance: ${provenance}`);
  }
  lines.push("\\header {");
  lines.push(`  title = ${lilyPondQuote(meta.kriti || meta.type || meta.raga || exportTexts.defaultTitle)}`);
  if (meta.composer) {
    lines.push(`  composer = ${lilyPondQuote(meta.composer)}`);
  }
  if (meta.raga) {
    lines.push(`  subtitle = ${lilyPondQuote(`Raga ${meta.raga}` + (meta.tala ? ` · ${meta.tala}` : ""))}`);
  }
  lines.push("}");
  lines.push(`melody = { \\tempo 4 = ${timeline.bpm} ${melody.join(" ")} }`);
  if (withWords) {
    const words = timeline.events.filter((event) => event.semi !== null).map(lyricToken);
    lines.push(`words = \\lyricmode { ${words.join(" ")} }`);
  }
  lines.push("\\score {");
  if (withWords) {
    lines.push("  \\new Staff <<");
    lines.push('    \\new Voice = "mel" { \\melody }');
    lines.push('    \\new Lyrics \\lyricsto "mel" { \\words }');
    lines.push("  >>");
  } else {
    lines.push("  \\new Staff { \\melody }");
  }
  lines.push("  \\layout { }");
  lines.push("}");
  return lines.join("\n") + "\n";
}
