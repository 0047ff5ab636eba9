import { describe, expect, it } from "vitest";
import { lilyPondDuration, lilyPondPitch, lilyPondQuote, lilyPondText } from "../../../src/studio/exports";
import { parseNotationBlock } from "../../../src/studio/notation";

const ly = (text: string): string => lilyPondText(parseNotationBlock(text));
const line = (text: string, start: string): string | undefined => ly(text).split("\n").find((row) => row.startsWith(start));

describe("lilyPondText", () => {
  it("writes the whole source for S R G M at 80 bpm", () => {
    expect(ly("S R G M")).toBe(
      [
        '\\version "2.20.0"',
        "\\header {",
        '  title = "Carnatic score"',
        "}",
        "melody = { \\tempo 4 = 80 c'4 d'4 e'4 f'4 }",
        "\\score {",
        "  \\new Staff { \\melody }",
        "  \\layout { }",
        "}",
        "",
      ].join("\n"),
    );
  });

  it("writes header, provenance and words when the block has them", () => {
    const text = [
      "kriti: Nannu Palimpa", "raga: Mohanam", "tala: Adi", "composer: Tyagaraja", "tempo: 96",
      "provenance: ai-generated-draft (from memory)", "S R , G", "Sa: nan nu _ pa",
    ].join("\n");
    expect(ly(text)).toBe(
      [
        '\\version "2.20.0"',
        "% provenance: ai-generated-draft (from memory) — DRAFT, not the traditional tune",
        "\\header {",
        '  title = "Nannu Palimpa"',
        '  composer = "Tyagaraja"',
        '  subtitle = "Raga Mohanam · Adi"',
        "}",
        "melody = { \\tempo 4 = 96 c'4 d'2 e'4 }",
        "words = \\lyricmode { nan nu pa }",
        "\\score {",
        "  \\new Staff <<",
        '    \\new Voice = "mel" { \\melody }',
        '    \\new Lyrics \\lyricsto "mel" { \\words }',
        "  >>",
        "  \\layout { }",
        "}",
        "",
      ].join("\n"),
    );
  });

  it.each([
    ["kriti: K\ntype: T\nraga: R", '"K"'],
    ["type: T\nraga: R", '"T"'],
    ["raga: R", '"R"'],
    ['kriti: Say "hi"', '"Say \\"hi\\""'],
    ["kriti: a \\ b", '"a \\\\ b"'],
  ])("titles %j as %s", (header, title) => {
    expect(line(header, "  title")).toBe(`  title = ${title}`);
  });

  it("names the raga alone in the subtitle when there is no tala", () => {
    expect(line("raga: Sri", "  subtitle")).toBe('  subtitle = "Raga Sri"');
  });

  it("writes no words for lyrics that are all _ and no lyric token for a rest", () => {
    expect(ly("S R\nSa: _ _")).not.toContain("words");
    expect(line(", S R\nSa: x sa ri", "words")).toBe("words = \\lyricmode { sa ri }");
    expect(line(", S R\nSa: x sa ri", "melody")).toBe("melody = { \\tempo 4 = 80 r4 c'4 d'4 }");
  });

  it("gives silent notes of unknown swaras a rest and no lyric", () => {
    expect(line("S X R\nSa: a b c", "words")).toBe("words = \\lyricmode { a c }");
  });

  it("quotes every syllable LilyPond would read as syntax", () => {
    expect(line("S R G M P D N S+ R+ G+ M+\nSa: { } \\x #(x) $v \"q\" % 4 -- ~ ka'", "words")).toBe(
      'words = \\lyricmode { "{" "}" "\\\\x" "#(x)" "$v" "\\"q\\"" "%" "4" "--" "~" ka\' }',
    );
    expect(line("S R\nSa: syā kṛṣṇa", "words")).toBe("words = \\lyricmode { syā kṛṣṇa }");
  });
});

describe("lilyPondPitch", () => {
  it.each([[60, "c'"], [48, "c"], [36, "c,"], [72, "c''"], [55, "g"], [61, "cis'"], [24, "c,,"], [84, "c'''"]])(
    "key %i is %s",
    (key, name) => {
      expect(lilyPondPitch(key)).toBe(name);
    },
  );
});

describe("lilyPondDuration", () => {
  it.each([
    [4, "1"], [3, "2."], [2, "2"], [1.5, "4."], [1, "4"], [0.75, "8."], [0.5, "8"], [0.375, "16."], [0.25, "16"],
    [0.125, "32"], [0.0625, "32"], [6, "1"], [2.5, "2."], [1.25, "4."], [0.1, "32"],
  ])("%f beats are written %s", (beats, written) => {
    expect(lilyPondDuration(beats)).toBe(written);
  });
});

describe("lilyPondQuote", () => {
  it("escapes backslashes before quotes", () => {
    expect(lilyPondQuote('a\\"b')).toBe('"a\\\\\\"b"');
  });
});
