import { describe, expect, it } from "vitest";
import { fenceStateAt, jathiLine, konnakkolInsertion, konnakkolJathis } from "../../../src/studio/composer/model/konnakkol";
import { applySahitya, sahityaDraft, slotText } from "../../../src/studio/composer/model/sahitya";
import { sangatiCopy, sangatiText } from "../../../src/studio/composer/model/sangati";
import { parseNotationBlock, writeNotationBlock, type NotationBlock } from "../../../src/studio/notation";

describe("sangatiCopy", () => {
  const block = [
    "```carnatic", // 0
    "raga: Mohanam", // 1
    "section: Pallavi", // 2
    "S R G M | P D | N S ||", // 3
    "sangati: 1", // 4
    "Sw: S R G P | D S+ || // brighter", // 5
    "", // 6
    "```", // 7
  ];
  it.each([
    // An empty line under a swara line copies that line, with its prefix and comment.
    [6, { number: 2, source: "Sw: S R G P | D S+ || // brighter" }],
    // On the first sangati's heading: the line above it, numbered after the one heading.
    [4, { number: 2, source: "S R G M | P D | N S ||" }],
    [3, { number: 1, source: "S R G M | P D | N S ||" }],
    // Header and section lines are looked past; the opening fence ends the walk.
    [2, undefined],
    [1, undefined],
    // On the closing fence: the nearest swara line above, counted from the fence itself.
    [7, { number: 1, source: "Sw: S R G P | D S+ || // brighter" }],
  ])("cursor on line %i", (line, expected) => {
    expect(sangatiCopy(block, line)).toEqual(expected === undefined ? undefined : { ...expected, after: line });
  });

  it("finds the line above an opening fence, and inserts heading and copy", () => {
    const lines = ["S R G", "```carnatic"];
    const copy = sangatiCopy(lines, 1)!;
    expect(sangatiText(copy)).toBe("\nsangati: 1\nS R G\n");
  });
});

describe("konnakkol", () => {
  it("builds two groups of each jathi", () => {
    expect(konnakkolJathis.map(jathiLine)).toEqual([
      "Ko: Ta Ki Ta | Ta Ki Ta ||",
      "Ko: Ta Ka Dhi Mi | Ta Ka Dhi Mi ||",
      "Ko: Ta Ka Ta Ki Ta | Ta Ka Ta Ki Ta ||",
      "Ko: Ta Ki Ta Ta Ka Dhi Mi | Ta Ki Ta Ta Ka Dhi Mi ||",
      "Ko: Ta Ka Dhi Mi Ta Ka Ta Ki Ta | Ta Ka Dhi Mi Ta Ka Ta Ki Ta ||",
    ]);
  });

  // "|" marks the cursor.
  it.each([
    ["text\n```carnatic\nS R G|\n```\n", "carnatic"],
    ["```carnatic|\n", "carnatic"],
    ["```carnatic  and a note\nS|", "carnatic"],
    ["```carnatic2\nS|\n```", "other"],
    ["```carnatic\nS\n```\nafter|", "outside"],
    ["```carnatic\nS\n```|", "outside"],
    ["```carnatic\nS\n|```", "carnatic"],
    ["```hindustani\nS r g|\n```\ntail", "other"],
    ["plain|", "outside"],
  ])("%j is %s", (marked, kind) => {
    const cursor = marked.indexOf("|");
    expect(fenceStateAt(marked.replace("|", ""), cursor).kind).toBe(kind);
  });

  it.each([
    // Inside a carnatic block: the line on a line of its own at the cursor.
    ["```carnatic\nS R G|\n```", "```carnatic\nS R G\nKo: Ta\n\n```"],
    // Outside: a complete playable block at the cursor.
    ["intro|", "intro\n```carnatic\ntala: Adi\ntempo: 80\n\nKo: Ta\n```\n"],
    // Inside any other fenced block: after its closing fence, never splitting it.
    ["```hindustani\nS r| g\n```\nend", "```hindustani\nS r g\n```\n```carnatic\ntala: Adi\ntempo: 80\n\nKo: Ta\n```\n\nend"],
    ["~~~~\ncode|\n~~~\n~~~~~\nafter", "~~~~\ncode\n~~~\n~~~~~\n```carnatic\ntala: Adi\ntempo: 80\n\nKo: Ta\n```\n\nafter"],
    ["```\nopen| to the end", "```\nopen to the end\n```carnatic\ntala: Adi\ntempo: 80\n\nKo: Ta\n```\n"],
  ])("%j gives %j", (marked, expected) => {
    const cursor = marked.indexOf("|");
    const text = marked.replace("|", "");
    const insertion = konnakkolInsertion(text, cursor, "Ko: Ta");
    expect(text.slice(0, insertion.at) + insertion.text + text.slice(insertion.at)).toBe(expected);
  });
});

describe("a line inserted under a row stays out of it", () => {
  // "‸" marks the cursor and "@" where both tools must put their line: under
  // the row's lyric and meaning lines (and its konnakkol lines), never between.
  const opening = "```carnatic\nraga: Mohanam\ntala: Adi\n\nsection: Pallavi\n";
  const cases: [string, string][] = [
    ["lyrics under the swara line", "Sw: S R G P | D S+ | D P ||‸\nSa: a b c d | e f | g h ||@"],
    ["lyrics and meanings, then the next row", "Sw: S R G P ||‸\nSa: a b c d ||\nMe: w x y z ||@\nSw: P D ||\nSa: e f ||"],
    ["prefixes in any case", "sw: S R ||‸\nSA: a b ||\nme: x y ||@\n\nS R ||"],
    ["the row's konnakkol lines stay under it", "S R G P ||‸\nSa: a b c d ||\nKo: Ta Ka Dhi Mi ||\nKo(3): Ta Ki Ta ||@\n\nS R ||"],
    ["the cursor inside the swara line", "Sw: S R ‸G P ||\nSa: a b c d ||@\nSw: P D ||\nSa: e f ||"],
    ["the cursor at the swara line's start", "‸S R G P ||\nSa: a b c d ||@"],
    ["the cursor inside the lyric line", "Sw: S R G P ||\nSa: a b‸ c d ||\nMe: w x y z ||@"],
    ["a row without lyrics", "S R G P ||‸@\nS R ||\nSa: a b ||"],
    ["a lyric line after a comment belongs to no row", "S R ||\nSa: x y ||\nS R G P ||‸@\n// a note\nSa: a b c d ||"],
    ["the empty line under a row", "S R G P ||\nSa: a b c d ||\n‸@\nS R ||\nSa: e f ||"],
  ];

  const place = (marked: string) => {
    const full = `${opening}${marked}\n\`\`\``;
    return {
      text: full.replace("‸", "").replace("@", ""),
      cursor: full.replace("@", "").indexOf("‸"),
      at: full.replace("‸", "").indexOf("@"),
    };
  };
  const endOfLine = (text: string, index: number) => text.split("\n").slice(0, index + 1).join("\n").length;
  const lineOf = (text: string, offset: number) => text.slice(0, offset).split("\n").length - 1;
  // What the grid shows under each row: its syllables and meanings, row by row.
  const rowWords = (text: string) =>
    parseNotationBlock(text.slice(text.indexOf("\n") + 1, text.lastIndexOf("\n```"))).items.flatMap((item) =>
      item.kind === "row" && (item.hasLyric || item.hasMeaning)
        ? [item.cols.flatMap((cell) => (cell.kind === "note" ? [`${cell.lyric ?? ""}/${cell.meaning ?? ""}`] : [])).join(" ")]
        : [],
    );
  const insert = (text: string, at: number, added: string) => text.slice(0, at) + added + text.slice(at);

  it.each(cases)("%s", (_shape, marked) => {
    const { text, cursor, at } = place(marked);
    const rows = rowWords(text);
    expect(rows.length).toBeGreaterThan(0);

    const copy = sangatiCopy(text.split("\n"), lineOf(text, cursor))!;
    expect(endOfLine(text, copy.after)).toBe(at);
    const withSangati = insert(text, at, sangatiText(copy));
    expect(rowWords(withSangati)).toEqual(rows);

    const konnakkol = konnakkolInsertion(text, cursor, "Ko: Ta Ka");
    expect(konnakkol.at).toBe(at);
    const withKonnakkol = insert(text, konnakkol.at, konnakkol.text);
    expect(rowWords(withKonnakkol)).toEqual(rows);
  });

  it("adds the copy and the konnakkol line as rows of their own after the lyrics, leaving no gap inside a row", () => {
    const { text, cursor } = place("Sw: S R G P | D S+ | D P ||‸\nSa: a b c d | e f | g h ||");
    const copy = sangatiCopy(text.split("\n"), lineOf(text, cursor))!;
    const sangati = insert(text, endOfLine(text, copy.after), sangatiText(copy));
    expect(sangati.slice(opening.length)).toBe(
      "Sw: S R G P | D S+ | D P ||\nSa: a b c d | e f | g h ||\nsangati: 1\nSw: S R G P | D S+ | D P ||\n\n```",
    );
    const konnakkol = konnakkolInsertion(sangati, sangati.indexOf("\nSa:"), "Ko: Ta Ka Dhi Mi | Ta Ka Dhi Mi ||");
    const both = insert(sangati, konnakkol.at, konnakkol.text);
    expect(both.slice(opening.length)).toBe(
      "Sw: S R G P | D S+ | D P ||\nSa: a b c d | e f | g h ||\nKo: Ta Ka Dhi Mi | Ta Ka Dhi Mi ||\n\nsangati: 1\nSw: S R G P | D S+ | D P ||\n\n```",
    );
    const items = (parsed: NotationBlock) => parsed.items.map((item) => (item.kind === "row" ? `row${item.hasLyric ? "+Sa" : ""}` : item.kind));
    expect(items(parseNotationBlock(both.slice(both.indexOf("\n") + 1, both.lastIndexOf("\n```"))))).toEqual([
      "section", "row+Sa", "konnakkol", "sangati", "row",
    ]);
  });
});

describe("sahitya", () => {
  const source = "section: Pallavi\nS R , G | M ||\nSa: ra _ _ ma\nKo: Ta Ka\nP D\nS++ N--";

  it("offers one slot per swara, showing existing syllables and held ones as empty", () => {
    const draft = sahityaDraft(parseNotationBlock(source, "carnatic"));
    expect(draft.slots.map((cell) => [cell.text, slotText(cell)])).toEqual([
      ["S", "ra"], ["R", ""], ["G", "ma"], ["M", ""], ["P", ""], ["D", ""], ["S", ""], ["N", ""],
    ]);
  });

  it("writes the typed syllables, keeps other items, and leaves rows without syllables bare", () => {
    const block = parseNotationBlock(source, "carnatic");
    const before = structuredClone(block);
    const result = applySahitya(sahityaDraft(block), [" sa ", "", "ga", "ma", "", "", "", ""]);
    expect(writeNotationBlock(result).split("\n").slice(3, -2)).toEqual([
      "section: Pallavi", "Sw: S R , G | M ||", "Sa: sa _ _ ga ma", "Ko: Ta Ka", "Sw: P D", "Sw: S++ N--",
    ]);
    expect(block).toEqual(before);
  });
});
