// The publication drawing of a block as a self-contained SVG: header, swara
// rows with octave dots, speed lines, gamaka marks and lyrics, konnakkol
// lines, and, when the block asks for Western notes, a treble staff under
// every swara row. Pure: the drawing is text.

import {
  provenanceKey, provenanceTable, ragaByName, saPitchClass, swaraSemitone, westernMode,
  type NoteCell, type NotationBlock, type NotationMeta, type NotationRow, type SolluCell,
} from "../notation";
import { typesetTexts as text } from "./strings";
import { estimatedTextWidth } from "./text-width";
import { escapeXmlText } from "./xml";

const ink = "#111";
const secondary = "#666";
const accent = "#b45309";
const rule = "#999";

const left = 28;
const cellWidth = 32;
const barWidth = 12;
const minWidth = 340;
const headerGlyphWidth = 0.62;
const lyricSize = 10.5;
// The least room between two neighbouring lyrics.
const lyricGap = 6;
// Room for the treble clef before a row's first cell when a staff is drawn
// under it: the clef stands at x 24 and its glyph, 38.5 units high, is about
// 23 units wide (up to three quarters of an em in other faces), so a note's
// sharp sign, 13 units left of its head, stays clear of it.
const clefRoom = 24;
// How far the clef's glyph reaches under its baseline (about 0.3 em), how far
// a lower sharp sign reaches under its head, and how far a swara row's marks
// reach over its baseline (the gamaka sign, 9 units high over b − 11): the
// next row starts where none of them meets the staff above.
const clefDescent = 12;
const sharpDescent = 7;
const rowReach = 20;
const rowGap = 2;

/** Diatonic step of each pitch class, sharps spelled on the note below. */
const diatonicSteps = [0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6] as const;
const sharpClasses = new Set([1, 3, 6, 8, 10]);

function num(value: number): string {
  return String(Math.round(value * 100) / 100);
}

type Attributes = Record<string, string | number>;

function attributes(values: Attributes): string {
  return Object.entries(values)
    .map(([name, value]) => ` ${name}="${typeof value === "number" ? num(value) : value}"`)
    .join("");
}

/** The drawing under way: its elements, the running vertical position and the widest line so far. */
interface Drawing {
  parts: string[];
  y: number;
  widest: number;
}

function label(drawing: Drawing, content: string, values: Attributes): void {
  drawing.parts.push(`<text${attributes(values)}>${escapeXmlText(content)}</text>`);
}

function line(drawing: Drawing, x1: number, y1: number, x2: number, y2: number, values: Attributes = {}): void {
  drawing.parts.push(`<line${attributes({ x1, y1, x2, y2, stroke: rule, ...values })}/>`);
}

function given(meta: NotationMeta, key: string): string | undefined {
  const value = meta[key];
  return value === undefined || value === "" ? undefined : value;
}

function header(drawing: Drawing, meta: NotationMeta): void {
  const tempo = given(meta, "tempo")?.trim();
  const provenance = provenanceTable.get(provenanceKey(meta));
  const raga = given(meta, "raga");
  const tala = given(meta, "tala");
  const parts = [
    given(meta, "kriti"),
    raga === undefined ? undefined : text.raga(raga),
    tala === undefined ? undefined : text.tala(tala),
    tempo !== undefined && /\d/.test(tempo) ? text.bpm(tempo) : undefined,
    given(meta, "composer"),
    provenance === undefined ? undefined : provenance.draft ? text.draft(provenance.label) : provenance.label,
  ].filter((part): part is string => part !== undefined);
  if (parts.length > 0) {
    const line = parts.join(text.headerSeparator);
    label(drawing, line, { x: left, y: 32, "font-size": 15, "font-weight": 700, fill: ink });
    drawing.y += 28;
    // The drawing is made as wide as the header needs, so a long title is not
    // cut off at the edge of a short score: bold sans glyphs average about
    // 0.62 em.
    drawing.widest = Math.max(drawing.widest, left + Math.ceil(line.length * 15 * headerGlyphWidth));
  }
}

function konnakkol(drawing: Drawing, sollus: readonly SolluCell[]): void {
  const { y } = drawing;
  let x = left;
  for (const cell of sollus) {
    if (cell.kind !== "sollu") {
      line(drawing, x, y - 12, x, y + 2);
      x += barWidth;
      continue;
    }
    label(drawing, cell.rest ? text.rest : cell.text, {
      x: x + 16,
      y,
      "font-size": 11,
      "font-style": "italic",
      "text-anchor": "middle",
      fill: cell.accent ? ink : secondary,
    });
    x += cellWidth;
  }
  drawing.widest = Math.max(drawing.widest, x);
  drawing.y += 34;
}

/** A note the staff shows: its key (60 is middle C) and the centre of its swara. */
interface StaffNote {
  key: number;
  centre: number;
}

/** The lyric drawn under a note, if any. */
function lyricOf(row: NotationRow, cell: NoteCell): string | undefined {
  const { lyric } = cell;
  return row.hasLyric && lyric !== undefined && lyric !== "" && lyric !== "_" ? lyric : undefined;
}

/** A note's cell: 32 wide, or as wide as its lyric and a gap, so that neighbouring lyrics never run together. */
function noteWidth(lyric: string | undefined): number {
  return lyric === undefined ? cellWidth : Math.max(cellWidth, Math.ceil(estimatedTextWidth(lyric, lyricSize) + lyricGap));
}

function swaraRow(drawing: Drawing, row: NotationRow, staffPitch: ((text: string, octave: number) => number | undefined) | undefined): StaffNote[] {
  const b = drawing.y;
  const staff: StaffNote[] = [];
  let x = staffPitch === undefined ? left : left + clefRoom;
  for (const cell of row.cols) {
    if (cell.kind !== "note") {
      line(drawing, x, b - 14, x, b + 4, { "stroke-width": cell.kind === "dbar" ? 2 : 1 });
      x += barWidth;
      continue;
    }
    if (cell.dur) {
      label(drawing, cell.text === "" ? "," : cell.text, { x: x + cellWidth / 2, y: b, "font-size": 14, "text-anchor": "middle", fill: secondary });
      x += cellWidth;
      continue;
    }
    const lyric = lyricOf(row, cell);
    const width = noteWidth(lyric);
    const c = x + width / 2;
    label(drawing, cell.text, { x: c, y: b, "font-size": 14, "font-weight": 600, "text-anchor": "middle", fill: ink });
    const octave = cell.octave ?? 0;
    const dots: [number, number][] = [];
    if (octave >= 1) dots.push([c, b - 15]);
    if (octave >= 2) dots.push([c + 5, b - 15]);
    if (octave <= -1) dots.push([c, b + 5]);
    if (octave <= -2) dots.push([c + 5, b + 5]);
    for (const [cx, cy] of dots) {
      drawing.parts.push(`<circle${attributes({ cx, cy, r: 1.6, fill: accent })}/>`);
    }
    const speed = cell.speed ?? 0;
    if (speed >= 1) line(drawing, x + 4, b + 3, x + width - 4, b + 3, { stroke: ink });
    if (speed >= 2) line(drawing, x + 4, b + 5, x + width - 4, b + 5, { stroke: ink });
    if (cell.gamaka !== undefined) {
      label(drawing, text.gamaka, { x: c + 9, y: b - 11, "font-size": 9, fill: accent });
    }
    if (lyric !== undefined) {
      label(drawing, lyric, { x: c, y: b + 15, "font-size": lyricSize, "text-anchor": "middle", fill: secondary });
    }
    const key = staffPitch?.(cell.text, octave);
    if (key !== undefined) {
      staff.push({ key, centre: c });
    }
    x += width;
  }
  drawing.widest = Math.max(drawing.widest, x);
  drawing.y = b + (row.hasLyric ? 41 : 34);
  return staff;
}

/** How far below the staff's top line a key's note head sits (the bottom line, E4, is 28 down). */
function staffOffset(key: number): number {
  const pitchClass = ((key % 12) + 12) % 12;
  const diatonic = (Math.floor(key / 12) - 1) * 7 + (diatonicSteps[pitchClass] ?? 0);
  return 28 - (diatonic - 30) * 3.5;
}

function drawStaff(drawing: Drawing, notes: readonly StaffNote[]): void {
  // Notes on ledger lines reach out of the staff's band: the staff moves down
  // by as much as its highest note stands over the top line, so that its head
  // never runs into the lyrics above; what follows starts below the lowest
  // note too (middle C, the Sa of relative mode, hangs one ledger line under).
  const offsets = notes.map(({ key }) => staffOffset(key));
  const above = Math.max(0, ...offsets.map((offset) => -offset));
  const below = Math.max(0, ...offsets.map((offset) => offset - 28));
  const t = drawing.y + 4 + above;
  const bottom = t + 28;
  for (let k = 0; k < 5; k += 1) {
    line(drawing, left, t + 7 * k, drawing.widest, t + 7 * k, { "stroke-width": 1 });
  }
  label(drawing, text.clef, { x: 24, y: t + 32, "font-size": 38.5, fill: ink });
  notes.forEach(({ key, centre: c }, index) => {
    const pitchClass = ((key % 12) + 12) % 12;
    const p = t + (offsets[index] ?? 0);
    drawing.parts.push(`<ellipse${attributes({ cx: c, cy: p, rx: 4.6, ry: 3.4, fill: ink })}/>`);
    if (sharpClasses.has(pitchClass)) {
      label(drawing, text.sharp, { x: c - 13, y: p + 4, "font-size": 12, fill: ink });
    }
    if (p > bottom + 0.5) {
      for (let ledger = bottom + 7; ledger <= p + 0.1; ledger += 7) {
        line(drawing, c - 7, ledger, c + 7, ledger);
      }
    } else if (p < t - 0.5) {
      for (let ledger = t - 7; ledger >= p - 0.1; ledger -= 7) {
        line(drawing, c - 7, ledger, c + 7, ledger);
      }
    }
  });
  // What follows starts below everything of the staff: the clef's foot and
  // the lowest note's sharp, with room for the marks over the next row.
  const lowest = Math.max(t + 32 + clefDescent, bottom + below + sharpDescent);
  drawing.y = lowest + rowReach + rowGap;
}

/**
 * The staff key of a swara under the block's header, the way the grid's
 * Western line finds it (so a Hindustani komal or tivra swara lands on its
 * own note); undefined when the Western mode is off.
 */
function staffPitchOf(meta: NotationMeta): ((text: string, octave: number) => number | undefined) | undefined {
  if (westernMode(meta) === undefined) {
    return undefined;
  }
  const raga = ragaByName(meta.raga);
  const saOffset = saPitchClass(meta);
  return (swara, octave) => {
    const semitone = swaraSemitone(swara, meta, raga);
    return semitone === undefined ? undefined : 60 + semitone + 12 * octave + saOffset;
  };
}

/** The block's publication drawing as an SVG document. */
export function renderTypesetSvg(block: NotationBlock): string {
  const { meta } = block;
  const drawing: Drawing = { parts: [], y: 32, widest: 0 };
  const staffPitch = staffPitchOf(meta);
  header(drawing, meta);
  for (const item of block.items) {
    switch (item.kind) {
      case "section":
        label(drawing, item.label.toUpperCase(), {
          x: left, y: drawing.y + 2, "font-size": 12, "font-weight": 700, fill: accent, "letter-spacing": 0.5,
        });
        drawing.y += 22;
        break;
      case "sangati":
        label(drawing, item.label === "" ? text.sangati : item.label, { x: 38, y: drawing.y, "font-size": 11, fill: secondary });
        drawing.y += 18;
        break;
      case "konnakkol":
        konnakkol(drawing, item.sollus);
        break;
      case "row": {
        const notes = swaraRow(drawing, item, staffPitch);
        if (staffPitch !== undefined) {
          drawStaff(drawing, notes);
        }
        break;
      }
    }
  }
  const width = Math.max(drawing.widest + 28, minWidth);
  const height = drawing.y + 28;
  const size = attributes({ width, height });
  return (
    `<svg xmlns="http://www.w3.org/2000/svg"${size} viewBox="0 0 ${num(width)} ${num(height)}" font-family="ui-sans-serif,system-ui,sans-serif">` +
    `<rect${size} fill="#ffffff"/>` +
    drawing.parts.join("") +
    "</svg>"
  );
}
