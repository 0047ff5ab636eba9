// Finding notation blocks in a note for the editor: the live grids' blocks
// and the underlines of swaras that do not fit the raga.

import { describe, expect, it } from "vitest";
import { notationFences, notationLintMarks } from "../../../src/studio/grid/model/scan";

const lines = (text: string) => text.split("\n");

/** The marked texts of a note and their messages. */
function marked(text: string): [string, string][] {
  return notationLintMarks(lines(text)).map((mark) => [text.slice(mark.from, mark.to), mark.message]);
}

describe("notationLintMarks", () => {
  it.each([
    ["a swara outside the raga", "```carnatic\nraga: Mohanam\nS R G M P\n```", [["M", "M not in Mohanam"]]],
    ["an upper-octave Sa and gamakas are fine", "```carnatic\nraga: Mohanam\nS+ R~ G^ P\n```", []],
    ["an unknown swara", "```carnatic\nraga: Mohanam\nS x\n```", [["x", 'Unknown swara "X"']]],
    ["letters beyond a..z keep their case", "```carnatic\nraga: Mohanam\nS ß ſ\n```", [["ß", 'Unknown swara "ß"'], ["ſ", 'Unknown swara "ſ"']]],
    ["the whole match with octave marks and kaarvai", "```carnatic\nraga: Mohanam\nS M+3 N1-\n```", [["M+3", "M not in Mohanam"], ["N1-", "N1 not in Mohanam"]]],
    ["a variant the raga lacks names the ones it uses", "```carnatic\nraga: Kalyani\nM1 M2\n```", [["M1", "M1 not in Kalyani (uses M2)"]]],
    ["before any raga line only unknown swaras", "```carnatic\nS M q\nraga: Mohanam\nM\n```", [["q", 'Unknown swara "Q"'], ["M", "M not in Mohanam"]]],
    ["an unknown raga checks nothing but the names", "```carnatic\nraga: Nowhere\nM N3 zz\n```", [["zz", 'Unknown swara "ZZ"']]],
    ["the raga is forgotten at the next block", "```carnatic\nraga: Mohanam\n```\n```carnatic\nM\n```", []],
    ["labels, bars, parentheses and extenders are skipped", "```carnatic\nraga: Mohanam\nSw: ( S , R ) | G ; - || M\n```", [["M", "M not in Mohanam"]]],
    ["a comment is not read", "```carnatic\nraga: Mohanam\nS R // M is not here\n```", []],
    [
      "lyric, meaning, header, section, sangati and konnakkol lines are never marked",
      "```carnatic\nraga: Mohanam\nSa: ma ma\nMe: my meaning\nwestern: relative\nautooctave: on\nsection: Main\nsangati: More\nKo: Ta Ka Mi\nKo(3): Mi\n```",
      [],
    ],
    ["a hindustani block is not linted", "```hindustani\nraga: Yaman\nS x m\n```", []],
    ["text outside blocks is not linted", "M x\n```python\nM x\n```\nM", []],
    ["the fence's word is matched whole, in any case", "``` Carnatic \nraga: Mohanam\nM\n```\n```carnatic2\nM\n```", [["M", "M not in Mohanam"]]],
  ] as const)("%s", (_name, text, expected) => {
    expect(marked(text)).toEqual(expected);
  });

  it("places marks at the note's offsets, sorted", () => {
    const text = "Intro\n```carnatic\nraga: Mohanam\nM S x\n```\n";
    expect(notationLintMarks(lines(text))).toEqual([
      { from: text.indexOf("M S x"), to: text.indexOf("M S x") + 1, message: "M not in Mohanam" },
      { from: text.indexOf("x\n```"), to: text.indexOf("x\n```") + 1, message: 'Unknown swara "X"' },
    ]);
  });
});

describe("notationFences", () => {
  it("finds each closed notation block with its text as written and the end of its closing fence", () => {
    const text = "# T\n```carnatic\n  raga: Mohanam\nS R\n```\ntext\n```js\nx\n```\n```HINDUSTANI\nS r\n  ```  \n```carnatic\nS\n";
    const found = notationFences(lines(text));
    expect(found.map(({ src, sys }) => [src, sys])).toEqual([
      ["  raga: Mohanam\nS R", "carnatic"],
      ["S r", "hindustani"],
    ]);
    expect(found.map(({ at }) => text.slice(at - 3, at + 1))).toEqual(["```\n", "`  \n"]);
  });

  it("gives an empty block an empty text", () => {
    expect(notationFences(lines("```carnatic\n```"))).toEqual([{ src: "", sys: "carnatic", at: 15 }]);
  });
});
