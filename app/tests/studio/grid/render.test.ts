// @vitest-environment jsdom
// The rendered grid's structure: header, kriya line, buttons, cells with
// their classes, sections and sangatis, lyrics, Western line and advisories.

import { afterEach, describe, expect, it, vi } from "vitest";
import { blockActions, renderNotationBlock } from "../../../src/studio/grid";
import { updateNotationBlock } from "../../../src/studio/grid/render";
import { parseNotationBlock, type NotationSystem } from "../../../src/studio/notation";

function render(lines: string[], system: NotationSystem = "carnatic"): HTMLElement {
  return renderNotationBlock(parseNotationBlock(lines.join("\n"), system));
}

const texts = (root: Element, selector: string): string[] =>
  [...root.querySelectorAll(selector)].map((element) => element.textContent ?? "");

/**
 * A block's elements as their first classes without "cn-", each box that paper keeps together (the lead, a run of
 * items) and each part of the grid with what it holds in parentheses.
 */
const shape = (element: Element): string =>
  [...element.children]
    .map((child) => {
      const name = child.className.split(" ")[0]!.replace(/^cn-/, "");
      return ["lead", "grid", "keep"].includes(name) ? `${name}(${shape(child)})` : name;
    })
    .join(" ");

const headerRows = (root: Element): [string, string][] =>
  [...root.querySelectorAll(".cn-meta tr")].map((row) => [row.children[0]?.textContent ?? "", row.children[1]?.textContent ?? ""]);

afterEach(() => {
  for (const key of Object.keys(blockActions)) {
    delete blockActions[key as keyof typeof blockActions];
  }
});

describe("the header", () => {
  it.each([
    ["a raga and a tala alone give one compact line", ["raga: Mohanam", "tala: Adi"], "Mohanam · janya  ·  Tala Adi (8)"],
    ["a melakarta names its number", ["raga: Kalyani", "tala: Rupaka"], "Kalyani · mela 65  ·  Tala Rupaka (6)"],
    ["an unknown raga and tala are shown bare", ["raga: Nowhere", "tala: Somewhere"], "Nowhere  ·  Tala Somewhere"],
    ["a tempo shows with a digit only", ["tala: Adi", "tempo: fast"], "Tala Adi (8)"],
    ["a sruti frequency is rounded", ["sruti: 440", "tempo: 96bpm"], "96bpm bpm  ·  Sa 440 (440 Hz)"],
    ["a note name without octave has no frequency", ["sruti: C"], "Sa C"],
    ["the Kriti scaffold's empty values count as absent", ["raga: ", "tala: Adi", "composer: ", "kriti: "], "Tala Adi (8)"],
  ])("%s", (_name, lines, line) => {
    const root = render(lines);
    expect(root.querySelector(".cn-meta")).toBeNull();
    expect(texts(root, ".cn-head")).toEqual([line]);
  });

  it("switches to the table when the block names a work, with the tala's name, angas and count", () => {
    expect(headerRows(render(["raga: Mohanam", "tala: Adi", "composer: Tyagaraja", "sruti: C4", "tempo: 72"]))).toEqual([
      ["Composer", "Tyagaraja"],
      ["Raga", "Mohanam · janya of mela 28"],
      ["Tala", "Adi"],
      ["Tala name", "Chatushra-jaati Triputa tala"],
      ["Tala angas", "Laghu-1, Drutam-2"],
      ["Tala count", "4 + 2 + 2 = 8"],
      ["Tempo", "72 bpm"],
      ["Sruti", "Sa C4 (262 Hz)"],
    ]);
    expect(headerRows(render(["title: Study", "raga: Kalyani", "tala: Jhampa", "deity: Rama", "language: Telugu"]))).toEqual([
      ["Kriti", "Study"],
      ["Raga", "Kalyani · mela 65"],
      ["Tala", "Jhampa"],
      ["Tala name", "Misra-jaati Jhampa tala"],
      ["Tala angas", "Laghu-1, Anudrutam-1, Drutam-1"],
      ["Tala count", "7 + 1 + 2 = 10"],
      ["Language", "Telugu"],
      ["God", "Rama"],
    ]);
    expect(headerRows(render(["type: Kriti", "tala: Misra Chapu"]))).toEqual([
      ["Type", "Kriti"],
      ["Tala", "Misra Chapu"],
      ["Tala count", "3 + 4 = 7"],
    ]);
  });

  it("shows a Hindustani raga's thaat, vadi, samay and the taal's theka; its compact line has no sruti", () => {
    expect(headerRows(render(["raga: Yaman", "taal: Teentaal", "sruti: D4"], "hindustani"))).toEqual([
      ["Raga", "Yaman · Kalyan thaat"],
      ["Vadi · Samvadi", "G · N"],
      ["Samay", "Evening (first quarter of night)"],
      ["Taal", "Teentaal — 16 matras (4+4+4+4)"],
      ["Theka", "Dha Dhin Dhin Dha Dha Dhin Dhin Dha Dha Tin Tin Ta Ta Dhin Dhin Dha"],
      ["Sruti (Sa)", "D4 (294 Hz)"],
    ]);
    expect(texts(render(["raga: Yaman", "taal: Nowhere", "tempo: 60", "sruti: D4"], "hindustani"), ".cn-head")).toEqual([
      "Yaman · Kalyan  ·  Taal Nowhere  ·  60 bpm",
    ]);
  });

  it("draws the provenance badge after the table or at the end of the line, and none for an unknown key", () => {
    const draft = render(["raga: Mohanam", "provenance: ai-generated-draft (from memory)"]);
    const badge = draft.querySelector(".cn-head .cn-prov") as HTMLElement;
    expect(badge.textContent).toBe("⚠ AI draft — not the traditional tune");
    expect(badge.title).toBe("from memory");
    const table = render(["kriti: K", "provenance: user-authored"]);
    expect(table.querySelector(".cn-metawrap > .cn-head > .cn-prov")?.textContent).toBe("User-authored");
    expect(render(["raga: Mohanam", "provenance: unknown-source"]).querySelector(".cn-prov")).toBeNull();
    expect(render(["provenance: pd-source"]).querySelector(".cn-head")?.textContent).toBe("Public domain");
    expect(render(["S R G"]).querySelector(".cn-head")).toBeNull();
  });

  it("puts header values in as text", () => {
    const root = render(["kriti: <img src=x onerror=alert(1)>", "composer: <b>bold</b>"]);
    expect(root.querySelector("img, b")).toBeNull();
    expect(headerRows(root)[0]).toEqual(["Kriti", "<img src=x onerror=alert(1)>"]);
  });
});

describe("the kriya line", () => {
  it.each([
    ["a Hindustani taal shows its marks without konnakkol", ["taal: Teentaal", "S R G M"], "hindustani", "× · · ·  |  2 · · ·  |  0 · · ·  |  3 · · ·"],
    ["a Carnatic tala shows the hand pattern when the block has konnakkol", ["tala: Adi", "Ko: Ta Ka"], "carnatic", "👏  2  3  4  👏  ✋  👏  ✋"],
    ["a chapu tala claps each group", ["tala: Khanda Chapu", "Ko: Ta"], "carnatic", "👏  ·  👏  ·  ·"],
    ["a Carnatic block without konnakkol has none", ["tala: Adi", "S R G M"], "carnatic", undefined],
    ["an unknown tala has none", ["tala: Nowhere", "Ko: Ta"], "carnatic", undefined],
  ] as const)("%s", (_name, lines, system, line) => {
    const kriya = render([...lines], system).querySelector(".cn-kriya");
    expect(kriya?.textContent).toBe(line);
  });
});

describe("the buttons", () => {
  const fill = (): void => {
    const noop = vi.fn();
    Object.assign(blockActions, {
      playBlock: noop, exportMidi: noop, exportLilyPond: noop, exportMusicXml: noop, exportWav: noop,
      openTypesetDialog: noop, openTransformDialog: noop, openSahityaEditor: noop, openPracticeRoom: noop,
    });
  };

  it("draws every filled slot in order, the play button with its speed control", () => {
    fill();
    const root = render(["S R G M"]);
    expect(texts(root, ".cn-btns > .cn-btn")).toEqual([
      "▶ Play", "⬇ MIDI", "⬇ LilyPond", "⬇ MusicXML", "⬇ WAV", "⎙ Print/PDF", "▦ Typeset", "⇄ Transform", "✎ Sahitya", "🎯 Practice",
    ]);
    expect(root.querySelector(".cn-btns > .cn-speed")?.previousElementSibling?.textContent).toBe("▶ Play");
  });

  it("leaves out the buttons of empty slots, and all of them for a block without notes", () => {
    blockActions.exportMidi = vi.fn();
    expect(texts(render(["S R G M"]), ".cn-btn")).toEqual(["⬇ MIDI", "⎙ Print/PDF"]);
    expect(render(["S R G M"]).querySelector(".cn-speed")).toBeNull();
    fill();
    const scaffold = render(["tala: Adi", "section: Pallavi", "Sw: ", "Sa: ", "section: Anupallavi", ", , ;"]);
    expect(scaffold.querySelector(".cn-btns")).toBeNull();
    expect(texts(scaffold, ".cn-section")).toEqual(["Pallavi", "Anupallavi"]);
  });

  it("hands the block and the slider's speed to the player, and stops whatever plays", () => {
    let playing = false;
    const playBlock = vi.fn(() => (playing = true));
    const stopPlayback = vi.fn(() => (playing = false));
    Object.assign(blockActions, { playBlock, stopPlayback, isBlockPlaying: () => playing });
    const root = render(["S R G M"]);
    const play = root.querySelector(".cn-btn") as HTMLButtonElement;
    const range = root.querySelector(".cn-speed input") as HTMLInputElement;
    range.value = "1.25";
    range.dispatchEvent(new Event("input"));
    expect(root.querySelector(".cn-speed-v")?.textContent).toBe("1.25×");
    play.click();
    expect(playBlock).toHaveBeenCalledWith(expect.objectContaining({ items: expect.any(Array) }), 1.25, undefined, undefined, false, root);
    expect(play.textContent).toBe("■ Stop");
    play.click();
    expect(stopPlayback).toHaveBeenCalledOnce();
    expect(play.textContent).toBe("▶ Play");
    expect(playBlock).toHaveBeenCalledOnce();
  });

  it("puts the play button back once the player has finished", () => {
    vi.useFakeTimers();
    let playing = false;
    Object.assign(blockActions, { playBlock: () => (playing = true), isBlockPlaying: () => playing });
    const play = render(["S"]).querySelector(".cn-btn") as HTMLButtonElement;
    play.click();
    vi.advanceTimersByTime(600);
    expect(play.textContent).toBe("■ Stop");
    playing = false;
    vi.advanceTimersByTime(300);
    expect(play.textContent).toBe("▶ Play");
    vi.useRealTimers();
  });

  it("exports the block it was drawn from", () => {
    const exportMidi = vi.fn();
    blockActions.exportMidi = exportMidi;
    const block = parseNotationBlock("raga: Mohanam\nS R G", "carnatic");
    (renderNotationBlock(block).querySelector(".cn-btn") as HTMLButtonElement).click();
    expect(exportMidi).toHaveBeenCalledWith(block);
  });
});

describe("the grid", () => {
  it("draws one swara span per note cell that is not an extender, with its classes in order", () => {
    const root = render(["S+ R++ G- M-- P~ ( D ( N ) ) , ; S3 xyz"]);
    expect([...root.querySelectorAll(".cn-swaras > span")].map((span) => [span.textContent, span.className])).toEqual([
      ["S", "cn-sw cn-tara"],
      ["R", "cn-sw cn-tara cn-tara2"],
      ["G", "cn-sw cn-mandra"],
      ["M", "cn-sw cn-mandra cn-mandra2"],
      ["P", "cn-sw cn-gamaka"],
      ["D", "cn-sw cn-s1"],
      ["N", "cn-sw cn-s2"],
      [",", "cn-dur"],
      [";", "cn-dur"],
      ["S", "cn-sw"],
      [",", "cn-dur"],
      [",", "cn-dur"],
      ["XYZ", "cn-sw cn-bad"],
    ]);
    expect(root.querySelectorAll(".cn-sw")).toHaveLength(9);
    expect((root.querySelector(".cn-bad") as HTMLElement).title).toBe('Unknown swara "XYZ"');
  });

  it("marks swaras outside the raga with the message as their title, and lists each message once", () => {
    const root = render(["raga: Mohanam", "S R G M P M"]);
    const bad = [...root.querySelectorAll<HTMLElement>(".cn-sw.cn-bad")];
    expect(bad.map((span) => [span.textContent, span.title])).toEqual([
      ["M", "M not in Mohanam"],
      ["M", "M not in Mohanam"],
    ]);
    expect(texts(root, ".cn-warn-head")).toEqual(["⚠ 1 advisory note"]);
    expect(texts(root, ".cn-warn li")).toEqual(["M not in Mohanam"]);
    expect(texts(render(["raga: Mohanam", "tala: Adi", "S R G M | x ||"]), ".cn-warn-head")).toEqual(["⚠ 3 advisory notes"]);
  });

  it("marks Hindustani komal and tivra swaras", () => {
    const classes = [...render(["raga: Yaman", "S r g M d n"], "hindustani").querySelectorAll(".cn-sw")].map((span) => span.className);
    expect(classes).toEqual([
      "cn-sw", "cn-sw cn-bad cn-komal", "cn-sw cn-bad cn-komal", "cn-sw cn-tivra", "cn-sw cn-bad cn-komal", "cn-sw cn-bad cn-komal",
    ]);
  });

  it("draws bars in every line of a row, lyrics and meanings cell for cell", () => {
    const root = render(["S R | G , ||", "Sa: sa _ | ga", "Me: the_word _ | x"]);
    const row = root.querySelector(".cn-row") as HTMLElement;
    expect(row.className).toBe("cn-row");
    const lines = [...row.querySelectorAll(".cn-line")];
    expect(lines.map((line) => line.className)).toEqual([
      ...["cn-line cn-swaras", "cn-line cn-lyrics", "cn-line cn-meaning"],
      ...["cn-line cn-swaras", "cn-line cn-lyrics", "cn-line cn-meaning"],
    ]);
    expect([...row.querySelectorAll(".cn-lyrics > span")].map((span) => span.textContent)).toEqual(["sa", "", "", "ga", "", ""]);
    expect(texts(row, ".cn-meaning > .cn-mean")).toEqual(["the word", "", "x", ""]);
    for (const kind of ["cn-swaras", "cn-lyrics", "cn-meaning"]) {
      expect([...row.querySelectorAll(`.${kind} > .cn-bar`)].map((bar) => bar.className), kind).toEqual(["cn-bar", "cn-bar cn-dbar"]);
    }
    expect(render(["S R"]).querySelector(".cn-row")?.className).toBe("cn-row cn-row-flow");
  });

  /** A row's avartanas, each a list of its segments, each its lines' cells as text ("|" and "||" for bars, "_" for an empty cell). */
  const layout = (row: Element): string[][][] =>
    [...row.children].map((avartana) =>
      [...avartana.children].map((segment) =>
        [...segment.children].map((line) =>
          [...line.children]
            .map((cell) => (cell.classList.contains("cn-dbar") ? "||" : cell.classList.contains("cn-bar") ? "|" : cell.textContent || "_"))
            .join(" "),
        ),
      ),
    );

  it.each([
    [
      "a row with lyrics is cut after every bar, its avartanas ended by double bars",
      ["S R | G , || P D | S+ ||", "Sa: sa _ | ga _ || pa da | sa ||"],
      [
        [["S R |", "sa _ |"], ["G , ||", "ga _ ||"]],
        [["P D |", "pa da |"], ["S ||", "sa ||"]],
      ],
    ],
    [
      "a Teentaal line of four vibhags is one avartana of four segments",
      ["N- R G M | D N S+ , | S+ N D P | M G R S ||", "Sa: e ri aa li | pi ya bi na | sa khi ka la | na pa ra ta ||"],
      [[["N R G M |", "e ri aa li |"], ["D N S , |", "pi ya bi na |"], ["S N D P |", "sa khi ka la |"], ["M G R S ||", "na pa ra ta ||"]]],
    ],
    [
      "cells after the last double bar are an avartana of their own, and a row without bars one segment",
      ["S R || G M", "Me: a b || c d"],
      [[["S R ||", "a b ||"]], [["G M", "c d"]]],
    ],
    ["a row of swaras alone is one segment, which wraps anywhere", ["S R | G M || P D"], [[["S R | G M || P D"]]]],
    ["an empty row still draws its lines", ["Sw:", "Sa:"], [[["", ""]]]],
  ])("%s", (_name, lines, expected) => {
    const row = render(lines).querySelector(".cn-row") as HTMLElement;
    expect(layout(row)).toEqual(expected);
    expect([...row.children].every((avartana) => avartana.className === "cn-avartana")).toBe(true);
    expect([...row.querySelectorAll(".cn-avartana > *")].every((segment) => segment.className === "cn-seg")).toBe(true);
  });

  it("keeps the swaras in the order the player lights them, one span each, however the row is cut", () => {
    const avartana = "S R G P | D S+ | D P ||";
    const root = render(["raga: Mohanam", "tala: Adi", Array<string>(7).fill(avartana).join(" "), "Sa: a b c d | e f | g h ||"]);
    expect(root.querySelectorAll(".cn-avartana")).toHaveLength(7);
    expect(texts(root, ".cn-sw").join(" ")).toBe(Array.from({ length: 7 }, () => "S R G P D S D P").join(" "));
  });

  it("numbers empty sangati headings per section and marks only the swaras a sangati changes", () => {
    const root = render([
      "section: Pallavi", "S R G M", "sangati:", "S R P M", "sangati:", "S R P M D", "sangati: Last", "S R P M",
      "section: Anupallavi", "sangati:", "S",
    ]);
    expect(texts(root, ".cn-sangati")).toEqual(["Sangati 1", "Sangati 2", "Last", "Sangati 1"]);
    const diffs = [...root.querySelectorAll(".cn-row")].map((row) =>
      [...row.querySelectorAll(".cn-sw")].map((span) => (span.classList.contains("cn-diff") ? "!" : ".")).join(""),
    );
    expect(diffs).toEqual(["....", "..!.", ".....", "....", "."]);
  });

  it("writes Western note names under the swaras", () => {
    const names = (lines: string[]) => texts(render(lines), ".cn-west");
    expect(names(["raga: Mayamalavagowla", "western: relative", "S R G , P-"])).toEqual(["C", "C♯", "E", "", "G"]);
    expect(names(["western: absolute", "sruti: D4", "S P"])).toEqual(["D", "A"]);
    expect(names(["western: on", "raga: Kalyani", "S R M xyz"])).toEqual(["C", "D", "F♯", ""]);
    expect(names(["western: on", "sruti: 440", "S G"])).toEqual(["A", "C♯"]);
    expect(texts(render(["western: on", "S r M", "raga: Yaman"], "hindustani"), ".cn-west")).toEqual(["C", "C♯", "F♯"]);
    expect(texts(render(["western: relative", "S"]), ".cn-west-note")).toEqual([
      "Western notes · relative · Sa = C (relative) — derived from swaras; gamakas shown as base pitch, verify by ear.",
    ]);
    expect(texts(render(["western: absolute", "S"]), ".cn-west-note")[0]).toMatch(/· absolute · Sa unknown → C — /);
    expect(texts(render(["western: absolute", "sruti: D4", "S"]), ".cn-west-note")[0]).toMatch(/· Sa = D4 — /);
    expect(render(["S"]).querySelector(".cn-western, .cn-west-note")).toBeNull();
  });

  it("draws konnakkol lines with bars, accents and rests, and their play button only with playback", () => {
    const line = render(["Ko: Ta ka - | T3 ||"]).querySelector(".cn-konnakkol") as HTMLElement;
    expect([...line.children].map((child) => [child.className, child.textContent])).toEqual([
      ["cn-sollu cn-sollu-acc", "Ta"],
      ["cn-sollu", "ka"],
      ["cn-sollu", "·"],
      ["cn-bar", ""],
      ["cn-sollu cn-sollu-acc", "Ta"],
      ["cn-sollu", "Ki"],
      ["cn-sollu", "Ta"],
      ["cn-bar cn-dbar", ""],
    ]);
    expect((line.children[2] as HTMLElement).style.opacity).toBe("0.45");
    const playKonnakkolLine = vi.fn();
    blockActions.playKonnakkolLine = playKonnakkolLine;
    const played = render(["gati: 4", "Ko(3): Ta Ki"]).querySelector(".cn-konnakkol .cn-kb") as HTMLButtonElement;
    expect([played.textContent, played.title]).toEqual(["▶", "play konnakkol"]);
    played.click();
    expect(playKonnakkolLine).toHaveBeenCalledWith(
      [expect.objectContaining({ text: "Ta" }), expect.objectContaining({ text: "Ki" })],
      expect.objectContaining({ gati: "4" }),
      3,
    );
  });

  it.each([
    [
      "the header stands with the first row and the headings before it; each later heading with the row after it",
      ["kriti: K", "tala: Adi", "section: A", "sangati:", "S", "R", "section: B", "G", "Ko: Ta", "sangati:", "section: C", "P"],
      "lead(metawrap kriya btns grid(section sangati row)) grid(row keep(section row) konnakkol keep(sangati section row))",
    ],
    ["without a header, the first row is kept alone", ["S", "R"], "lead(btns grid(row)) grid(row)"],
    ["a heading leads to a konnakkol line as to a row", ["section: A", "Ko: Ta", "section: B", "Ko: Ki"], "lead(grid(section konnakkol)) grid(keep(section konnakkol))"],
    ["headings at the grid's end stay together", ["raga: Mohanam", "S", "section: A", "sangati:"], "lead(head btns grid(row)) grid(keep(section sangati))"],
    ["a lone heading at the end needs no wrapper", ["S", "section: A"], "lead(btns grid(row)) grid(section)"],
    ["a header without rows keeps an empty grid", ["raga: Mohanam"], "lead(head grid())"],
  ])("keeps together on paper what must not be parted: %s", (_name, lines, expected) => {
    expect(shape(render(lines))).toBe(expected);
  });

  it("keeps the swaras in the order of the block's notes, once each, through every wrapper", () => {
    const root = render(["kriti: K", "section: A", "S R", "G", "sangati:", "M P", "section: B", "D", "sangati:"]);
    expect(texts(root, ".cn-sw").join(" ")).toBe("S R G M P D");
  });
});

describe("patching a rendered block", () => {
  const block = (lines: string[]) => parseNotationBlock(lines.join("\n"), "carnatic");
  /** The grid's items in order, wherever they stand. */
  const rows = (root: Element) => [...root.querySelectorAll(".cn-grid :is(.cn-section, .cn-sangati, .cn-row, .cn-konnakkol)")];
  /** Redraws a rendered block for new lines; the grid's elements drawn anew, as class and text. */
  const playback = (on: boolean): void => {
    if (on) {
      blockActions.playKonnakkolLine = vi.fn();
    } else {
      delete blockActions.playKonnakkolLine;
    }
  };
  const redraw = (root: HTMLElement, lines: string[]): string[] => {
    const earlier = new Set(root.querySelectorAll(".cn-grid *"));
    updateNotationBlock(root, block(lines));
    return [...root.querySelectorAll(".cn-grid *")].filter((element) => !earlier.has(element)).map((element) => `${element.className} ${element.textContent}`);
  };

  it("keeps unchanged rows and sections, and draws anew only the cells that changed", () => {
    const lines = ["raga: Mohanam", "section: A", "S R G", "S R G", "P D S+", "section: B", "G P D"];
    const root = renderNotationBlock(block(lines));
    const before = rows(root);
    const grid = root.querySelector(".cn-grid");
    lines[4] = "P D S+ M";
    expect(redraw(root, lines)).toEqual(["cn-sw cn-bad M"]);
    expect(root.querySelector(".cn-grid")).toBe(grid);
    expect(rows(root)).toEqual(before);
    expect(root.querySelector(".cn-warn li")?.textContent).toBe("M not in Mohanam");

    // Removing a row moves nothing else; an added row is all that is new.
    lines.splice(3, 1);
    expect(redraw(root, lines)).toEqual([]);
    expect(rows(root)).toEqual([before[0], before[1], before[3], before[4], before[5]]);
    lines.splice(3, 0, "N");
    expect(redraw(root, lines)).toEqual(["cn-row cn-row-flow N", "cn-avartana N", "cn-seg N", "cn-line cn-swaras N", "cn-sw cn-bad N"]);
  });

  it("moves rows between the lead and the rest, into and out of a heading's wrapper, without drawing them again", () => {
    const lines = ["kriti: K", "S R G", "P D S+", "G P D"];
    const root = renderNotationBlock(block(lines));
    const [first, second, third] = rows(root);
    // A heading typed above the last row: it and the row are kept together, the row as it was.
    expect(redraw(root, ["kriti: K", "S R G", "P D S+", "section: B", "G P D"])).toEqual(["cn-keep BGPD", "cn-section B"]);
    expect(shape(root)).toBe("lead(metawrap btns grid(row)) grid(row keep(section row))");
    expect(rows(root)).toEqual([first, second, expect.anything(), third]);
    // The heading goes, and its wrapper with it.
    expect(redraw(root, lines)).toEqual([]);
    expect(shape(root)).toBe("lead(metawrap btns grid(row)) grid(row row)");
    // A row typed above the first: the first row of before joins the rest as it is.
    expect(redraw(root, ["kriti: K", "N", ...lines.slice(1)])).toEqual(["cn-row cn-row-flow N", "cn-avartana N", "cn-seg N", "cn-line cn-swaras N", "cn-sw N"]);
    expect(rows(root)).toEqual([expect.anything(), first, second, third]);
    expect(root.querySelector(".cn-lead .cn-row")).not.toBe(first);
  });

  it("keeps the segments of a row with lyrics that a bar typed into it does not change", () => {
    const lines = ["raga: Mohanam", "S R G P D | S+ D || P G R S ||", "Sa: a b c d e | f g || h i j k ||"];
    const root = renderNotationBlock(block(lines));
    const segments = () => [...root.querySelectorAll(".cn-seg")];
    const [first, second, third] = segments();
    // A bar typed into the first segment cuts it in two: the cells before the bar stay, the rest is a new segment.
    lines[1] = "S R G | P D | S+ D || P G R S ||";
    lines[2] = "Sa: a b c | d e | f g || h i j k ||";
    expect(redraw(root, lines)).toEqual([
      "cn-seg PDde", "cn-line cn-swaras PD", "cn-sw P", "cn-sw D", "cn-bar ", "cn-line cn-lyrics de", "cn-syl d", "cn-syl e", "cn-bar ",
    ]);
    expect(segments()).toEqual([first, expect.anything(), second, third]);
  });

  it("redraws the cells whose look depends on what changed: the raga, or the row a sangati varies", () => {
    const root = renderNotationBlock(block(["raga: Mohanam", "S R M", "sangati:", "S R G"]));
    expect(redraw(root, ["raga: Kalyani", "S R M", "sangati:", "S R G"])).toEqual(["cn-sw M"]);
    // The sangati's G differed from M and no longer differs from G.
    expect(redraw(root, ["raga: Kalyani", "S R G", "sangati:", "S R G"])).toEqual(["cn-sw G", "cn-sw G"]);
    expect(root.querySelector(".cn-diff")).toBeNull();
  });

  it("keeps a konnakkol line while the rest of the block changes, and plays it with the block's header of now", () => {
    const playKonnakkolLine = vi.fn();
    blockActions.playKonnakkolLine = playKonnakkolLine;
    const root = renderNotationBlock(block(["tala: Adi", "S R G", "Ko(3): Ta Ka Dhi", "P D"]));
    const line = root.querySelector(".cn-konnakkol");
    expect(redraw(root, ["tala: Rupaka", "S R G M", "Ko(3): Ta Ka Dhi", "P D"])).toEqual(["cn-sw M"]);
    expect(root.querySelector(".cn-konnakkol")).toBe(line);
    (root.querySelector(".cn-kb") as HTMLButtonElement).click();
    expect(playKonnakkolLine).toHaveBeenCalledWith(
      [expect.objectContaining({ text: "Ta" }), expect.objectContaining({ text: "Ka" }), expect.objectContaining({ text: "Dhi" })],
      expect.objectContaining({ tala: "Rupaka" }),
      3,
    );
  });

  it("draws a long line of jathi shortcuts as its 6,532 cells, and a key typed into it as one cell", () => {
    const line = `Ko: ${"T64 ".repeat(2_500)}`;
    const root = renderNotationBlock(block(["tala: Adi", "gati: 4", "S R G M", line]));
    // 64 shortcuts of 64 sollus, then the other 2,436 kept as written.
    const sollus = root.querySelectorAll(".cn-konnakkol .cn-sollu");
    expect([sollus.length, root.querySelectorAll(".cn-sollu-acc").length, sollus[4_096]?.textContent]).toEqual([6_532, 2_500, "T64"]);
    expect(redraw(root, ["tala: Adi", "gati: 4", "S R G M", `${line}K`])).toEqual(["cn-sollu cn-sollu-acc K"]);
    expect(redraw(root, ["tala: Adi", "gati: 4", "S R G M", `${line}Ki`])).toEqual(["cn-sollu cn-sollu-acc Ki"]);
  });

  it.each([
    [
      "sections, rows and konnakkol lines appear and go",
      ["raga: Kalyani", "S", "section: Q", "Ko: Ta"],
      ["raga: Mohanam", "tala: Adi", "kriti: K", "section: P", "S R | G P ||", "Sa: a b | c d ||", "sangati:", "S R | G D ||", "Ko: Ta Ka"],
    ],
    ["a row gains lyrics and meanings", ["S R | G ||", "P D"], ["S R | G , ||", "Sa: sa ri | ga ||", "Me: x _ | y ||", "P D"]],
    [
      "bars come and go in a row with lyrics",
      ["S R G M | P D || N S+", "Sa: a b c d | e f || g h"],
      ["S R || G M P | D N | S+", "Sa: a b || c d e | f g | h"],
    ],
    ["the Western line comes on", ["raga: Kalyani", "S R G M", "Sa: a b c d"], ["raga: Kalyani", "western: relative", "S R G M", "Sa: a b c d"]],
    ["rows and lines change places", ["S R", "Ko: Ta Ki", "G M", "Ko: Dhi"], ["G M", "Ko: Dhi", "S R", "Ko: Ta Ki Ta"]],
    ["a konnakkol line changes at its start, middle and end", ["Ko: Ta ka - | Dhi Mi ||"], ["Ko: - ka Ta || Dhi _ Mi Ki"]],
    ["a konnakkol line is emptied", ["Ko: Ta ka | Dhi"], ["Ko:"]],
    [
      "headings come and go, so that rows move between the lead and the rest and into and out of wrappers",
      ["S", "R", "Ko: Ta", "G"],
      ["kriti: K", "tala: Adi", "section: A", "sangati:", "S", "section: B", "R", "Ko: Ta", "sangati: x", "G", "section: C"],
    ],
  ])("reaches the same element as a fresh rendering when %s, either way, with and without playback", (_name, from, to) => {
    for (const on of [false, true]) {
      playback(on);
      for (const [first, then] of [[from, to], [to, from]] as const) {
        const root = renderNotationBlock(block(first));
        updateNotationBlock(root, block(then));
        expect(root.outerHTML).toBe(renderNotationBlock(block(then)).outerHTML);
      }
    }
  });

  it("keeps the blanks between a konnakkol line's cells wherever they change, and adds or drops its play button", () => {
    // Every pair of short lines of a few cells, drawn one after the other in one element.
    const tokens = ["Ta", "ka", "-", "|", "||", "T3"];
    let seed = 7;
    const next = (): number => (seed = (seed * 48271) % 2147483647);
    const randomLine = (): string => `Ko: ${Array.from({ length: next() % 6 }, () => tokens[next() % tokens.length]).join(" ")}`;
    let root = renderNotationBlock(block([randomLine()]));
    for (let step = 0; step < 300; step += 1) {
      playback(next() % 5 !== 0);
      const lines = [randomLine(), ...(next() % 3 === 0 ? [randomLine()] : [])];
      updateNotationBlock(root, block(lines));
      expect(root.outerHTML, lines.join(" / ")).toBe(renderNotationBlock(block(lines)).outerHTML);
      if (step % 50 === 0) {
        root = renderNotationBlock(block(lines));
      }
    }
  });

  it("gives the buttons the new block", () => {
    const exportMidi = vi.fn();
    blockActions.exportMidi = exportMidi;
    const root = renderNotationBlock(block(["S R"]));
    const next = block(["S R G"]);
    updateNotationBlock(root, next);
    (root.querySelector(".cn-btn") as HTMLButtonElement).click();
    expect(exportMidi).toHaveBeenCalledWith(next);
    expect(root.querySelectorAll(".cn-btns")).toHaveLength(1);
  });
});
