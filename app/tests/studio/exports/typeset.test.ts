// The typeset drawing: geometry of header, rows, lyrics and konnakkol lines,
// the Western staff's note positions, and a well-formed, escaped document.

import { DOMParser, type Element as XmlElement } from "@xmldom/xmldom";
import { describe, expect, it } from "vitest";
import { renderTypesetSvg } from "../../../src/studio/exports";
import { parseNotationBlock, type NotationSystem } from "../../../src/studio/notation";

interface Drawn {
  width: number;
  height: number;
  texts: { text: string; x: number; y: number; fill: string }[];
  heads: { cx: number; cy: number }[];
  lines: { x1: number; y1: number; x2: number; y2: number; stroke: string; width: string }[];
  dots: { cx: number; cy: number }[];
}

function draw(lines: string[], system: NotationSystem = "carnatic"): Drawn {
  const svg = renderTypesetSvg(parseNotationBlock(lines.join("\n"), system));
  expect(svg.startsWith("<svg ") && svg.endsWith("</svg>")).toBe(true);
  const errors: string[] = [];
  const root = new DOMParser({ onError: (_level, message) => errors.push(message) }).parseFromString(svg, "image/svg+xml").documentElement!;
  expect(errors).toEqual([]);
  const all = (tag: string) => [...root.getElementsByTagName(tag)];
  const num = (element: XmlElement, name: string) => Number(element.getAttribute(name));
  const width = num(root, "width");
  const height = num(root, "height");
  expect(root.getAttribute("viewBox")).toBe(`0 0 ${width} ${height}`);
  expect(all("rect")[0]?.getAttribute("fill")).toBe("#ffffff");
  return {
    width,
    height,
    texts: all("text").map((element) => ({
      text: element.textContent ?? "", x: num(element, "x"), y: num(element, "y"), fill: element.getAttribute("fill") ?? "",
    })),
    heads: all("ellipse").map((element) => ({ cx: num(element, "cx"), cy: num(element, "cy") })),
    lines: all("line").map((element) => ({
      x1: num(element, "x1"), y1: num(element, "y1"), x2: num(element, "x2"), y2: num(element, "y2"),
      stroke: element.getAttribute("stroke") ?? "", width: element.getAttribute("stroke-width") ?? "",
    })),
    dots: all("circle").map((element) => ({ cx: num(element, "cx"), cy: num(element, "cy") })),
  };
}

describe("renderTypesetSvg", () => {
  it("starts the first item at 32 without a header and is at least 340 wide", () => {
    const drawn = draw(["S R"]);
    expect(drawn.texts.map(({ text, x, y }) => [text, x, y])).toEqual([["S", 44, 32], ["R", 76, 32]]);
    expect([drawn.width, drawn.height]).toEqual([340, 32 + 34 + 28]);
  });

  it("writes the header's parts on one line and moves the rows down by 28", () => {
    const drawn = draw(["kriti: Raghu & <Rama>", "raga: Mohanam", "tala: Adi", "tempo: 72", "composer: Tyagaraja", "provenance: ai-generated-draft", "S"]);
    expect(drawn.texts[0]).toEqual({
      text: "Raghu & <Rama>  ·  Raga Mohanam  ·  Tala Adi  ·  72 bpm  ·  Tyagaraja  ·  ⚠ AI draft — not the traditional tune",
      x: 28, y: 32, fill: "#111",
    });
    expect(drawn.texts[1]).toMatchObject({ text: "S", y: 60 });
    // Wide enough for the header, whose 111 characters would be cut off at the minimum width.
    expect(drawn.width).toBe(28 + Math.ceil(111 * 15 * 0.62) + 28);
    expect(draw(["kriti: K", "S"]).width).toBe(340);
    expect(draw(["tempo: fast", "S"]).texts[0]?.y).toBe(32);
  });

  it("grows with the widest row: 20 notes and 5 bars make 756", () => {
    const row = "S R G M | P D N S | S R G M | P D N S | S R G M ||";
    const drawn = draw([row]);
    expect(drawn.width).toBe(28 + 20 * 32 + 5 * 12 + 28);
    expect(drawn.lines.filter((line) => line.stroke === "#999").map((line) => line.width)).toEqual(["1", "1", "1", "1", "2"]);
  });

  it("takes 41 units for a row with lyrics and 34 without", () => {
    expect(draw(["S R", "Sa: sa _"]).height).toBe(32 + 41 + 28);
    expect(draw(["S R", "Sa: sa _"]).texts.map(({ text, x, y }) => [text, x, y])).toEqual([["S", 44, 32], ["sa", 44, 47], ["R", 76, 32]]);
  });

  it("widens a note's cell to its lyric and a gap, so that long lyrics never run together", () => {
    // Advances at 10.5 units in a broad sans-serif face (measured in the browser), with 4 units between them at the least.
    const advances: Record<string, number> = { kamalavaasini: 79.7, sa: 11.9, ga: 13.3, mohana: 38.1 };
    const drawn = draw(["S R , | G", "Sa: kamalavaasini sa _ ga"]);
    const width = 2 * (drawn.texts[0]!.x - 28);
    expect(width).toBeGreaterThanOrEqual(advances.kamalavaasini! + 4);
    expect(drawn.texts.map(({ text, x }) => [text, x])).toEqual([
      ["S", 28 + width / 2], ["kamalavaasini", 28 + width / 2], ["R", 28 + width + 16], ["sa", 28 + width + 16],
      [",", 28 + width + 48], ["G", 28 + width + 64 + 12 + 16], ["ga", 28 + width + 92],
    ]);
    expect(drawn.width).toBe(Math.max(340, 28 + width + 32 + 32 + 12 + 32 + 28));
    // Two long lyrics side by side: their boxes stay apart.
    const pair = draw(["S R", "Sa: mohana mohana"]).texts.filter(({ text }) => text === "mohana").map(({ x }) => x);
    expect(pair[1]! - pair[0]! - advances.mohana!).toBeGreaterThanOrEqual(4);
    // Lyrics that fit keep the cells at 32; an accent takes no room of its own.
    expect(draw(["S R G", "Sa: kā ma la"]).texts.filter(({ fill }) => fill === "#111").map(({ x }) => x)).toEqual([44, 76, 108]);
    // Speed lines span the widened cell.
    expect(draw(["( S R )", "Sa: kamalavaasini _"]).lines.map(({ x1, x2 }) => [x1, x2])).toEqual([[32, 28 + width - 4], [28 + width + 4, 28 + width + 28]]);
  });

  describe("the Western staff's room", () => {
    const staffLines = (drawn: Drawn) => drawn.lines.filter((line) => line.x1 === 28 && line.y1 === line.y2).map((line) => line.y1);

    it("gives the clef room before the first note and leaves room under the clef before the next row", () => {
      const drawn = draw(["western: relative", "G M", "P D"]);
      // The clef stands at 24; the first cell starts 24 units further right than without a staff.
      expect(drawn.texts.filter(({ text }) => /^[GMPD]$/.test(text)).map(({ text, x, y }) => [text, x, y])).toEqual([
        ["G", 68, 32], ["M", 100, 32], ["P", 68, 32 + 34 + 70], ["D", 100, 32 + 34 + 70],
      ]);
      expect(drawn.heads.map(({ cx }) => cx)).toEqual([68, 100, 68, 100]);
      expect(drawn.texts.filter(({ text }) => text === "𝄞").map(({ x, y }) => [x, y])).toEqual([[24, 102], [24, 102 + 104]]);
      // Each staff: its top line 4 under the row, the clef's foot 12 under its baseline (4 under the bottom line),
      // then 22 units for the marks over the next row's swaras.
      expect(staffLines(drawn)).toEqual([70, 77, 84, 91, 98, 174, 181, 188, 195, 202]);
      expect(drawn.height).toBe(32 + 2 * (34 + 70) + 28);
      expect(drawn.width).toBe(340);
      const row = "S R G M | P D N S | S R G M | P D N S | S R G M ||";
      expect(draw(["western: relative", row]).width).toBe(28 + 24 + 20 * 32 + 5 * 12 + 28);
    });

    it("moves the staff down under high notes and the next row under notes far below it", () => {
      // S++ stands two ledger lines (14 units) over the staff; S- (C3) hangs 31.5 units under it.
      const high = draw(["western: relative", "S S++"]);
      expect(staffLines(high)).toEqual([84, 91, 98, 105, 112]);
      expect(high.texts.find((text) => text.text === "𝄞")).toMatchObject({ x: 24, y: 116 });
      expect(high.height).toBe(84 + 66 + 28);
      // Under C3 the lowest thing is its sharp-sign room (7 under the head), not the clef.
      const low = draw(["western: relative", "S- G", "G M"]);
      expect(low.texts.filter(({ text }) => text === "G").map(({ y }) => y)).toEqual([32, 70 + 28 + 31.5 + 7 + 22]);
    });
  });

  it("draws sections, sangatis, extenders and konnakkol lines in order", () => {
    const drawn = draw(["section: Pallavi", "sangati:", "S , ;", "Ko: Ta ka - | Di ||"]);
    expect(drawn.texts.map(({ text, x, y, fill }) => [text, x, y, fill])).toEqual([
      ["PALLAVI", 28, 34, "#b45309"],
      ["sangati", 38, 54, "#666"],
      ["S", 44, 72, "#111"],
      [",", 76, 72, "#666"],
      [";", 108, 72, "#666"],
      ["Ta", 44, 106, "#111"],
      ["ka", 76, 106, "#666"],
      ["-", 108, 106, "#666"],
      ["Di", 152, 106, "#111"],
    ]);
    expect(drawn.height).toBe(106 + 34 + 28);
  });

  it("marks octaves and speeds with at most two dots and two lines, and gamakas", () => {
    const drawn = draw(["S+++ ( ( ( R~ ) ) ) G--"]);
    expect(drawn.dots).toEqual([
      { cx: 44, cy: 17 }, { cx: 49, cy: 17 }, { cx: 108, cy: 37 }, { cx: 113, cy: 37 },
    ]);
    expect(drawn.lines.filter((line) => line.stroke === "#111").map(({ x1, y1, x2 }) => [x1, y1, x2])).toEqual([[64, 35, 88], [64, 37, 88]]);
    expect(drawn.texts.find((text) => text.text === "∿")).toMatchObject({ x: 85, y: 21, fill: "#b45309" });
  });

  describe("the Western staff", () => {
    // Heights of the note heads over the staff's bottom line (E4).
    const heads = (lines: string[], system: NotationSystem = "carnatic") => {
      const drawn = draw(lines, system);
      const bottom = Math.max(...drawn.lines.filter((line) => line.x1 === 28 && line.y1 === line.y2).map((line) => line.y1));
      return drawn.heads.map((head) => bottom - head.cy);
    };
    const sharps = (lines: string[], system: NotationSystem = "carnatic") =>
      draw(lines, system).texts.filter((text) => text.text === "♯").map((text) => text.x + 13);

    it("places relative notes from middle C, on ledger lines below and above", () => {
      expect(heads(["western: relative", "S P S+ S+ S++"])).toEqual([-7, 7, 17.5, 17.5, 42]);
      // With no header and one row without lyrics or ledger notes the staff's top line is at 70 and its bottom line at 98.
      const drawn = draw(["western: relative", "G"]);
      expect(drawn.lines.filter((line) => line.x1 === 28 && line.y1 === line.y2).map((line) => line.y1)).toEqual([70, 77, 84, 91, 98]);
      expect(drawn.texts.find((text) => text.text === "𝄞")).toMatchObject({ x: 24, y: 102 });
      const ledgers = draw(["western: relative", "S S++"]).lines;
      const bottom = 112;
      expect(ledgers.filter((line) => line.x2 - line.x1 === 14).map((line) => bottom - line.y1)).toEqual([-7, 35, 42]);
    });

    it("spells sharps on the note below, and starts from the sruti in absolute mode", () => {
      expect(heads(["western: relative", "R1"])).toEqual([-7]);
      expect(sharps(["western: relative", "R1 R2"])).toEqual([68]);
      expect(heads(["western: absolute", "sruti: D4", "S G3"])).toEqual([-3.5, 3.5]);
      expect(sharps(["western: absolute", "sruti: D4", "S G3"])).toEqual([100]);
    });

    it("draws Hindustani komal and tivra swaras on their own notes", () => {
      expect(heads(["western: relative", "S r M"], "hindustani")).toEqual([-7, -7, 3.5]);
      expect(sharps(["western: relative", "S r M"], "hindustani")).toEqual([100, 132]);
      expect(sharps(["western: relative", "raga: Mayamalavagowla", "S M P"])).toEqual([]);
    });

    it("skips texts that name no swara but still draws the staff", () => {
      const drawn = draw(["western: on", "xyz"]);
      expect(drawn.heads).toEqual([]);
      expect(drawn.lines.filter((line) => line.x1 === 28 && line.y1 === line.y2)).toHaveLength(5);
    });
  });
});
