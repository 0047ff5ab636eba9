// Deriving new notation from a block: re-snap to a raga, re-bar to a tala,
// shift the octave, re-key. Every transform works on a copy and leaves the
// block it was given as it was.

import { snapToScale } from "../../analysis/index";
import {
  ragaByName, ragaScaleMap, resolveSwara, swaraSemitones, talaAngaLengths, talaByName,
  type NotationBlock, type NotationCell, type NotationItem, type NoteCell,
} from "../../notation/index";

/** The Sa choices of a re-key, low to high. */
export const srutiChoices: readonly string[] = [
  "G3", "G#3", "A3", "A#3", "B3", "C4", "C#4", "D4", "D#4", "E4", "F4",
];

function copyItem(item: NotationItem): NotationItem {
  switch (item.kind) {
    case "row":
      return { ...item, cols: item.cols.map((cell) => ({ ...cell })) };
    case "konnakkol":
      return { ...item, sollus: item.sollus.map((cell) => ({ ...cell })) };
    default:
      return { ...item };
  }
}

/** A copy of a block: header copied, every row with copies of its cells. */
export function copyBlock(block: NotationBlock): NotationBlock {
  return { meta: { ...block.meta }, items: block.items.map(copyItem) };
}

function isNote(cell: NotationCell): cell is NoteCell {
  return cell.kind === "note" && cell.dur !== true;
}

/** A copy with `change` applied to every note cell that is not an extender. */
export function mapNoteCells(block: NotationBlock, change: (cell: NoteCell) => NoteCell): NotationBlock {
  const copy = copyBlock(block);
  for (const item of copy.items) {
    if (item.kind === "row") {
      item.cols = item.cols.map((cell) => (isNote(cell) ? change(cell) : cell));
    }
  }
  return copy;
}

/** A copy with every note (not extenders) moved by `octaves`. */
export function shiftOctave(block: NotationBlock, octaves: number): NotationBlock {
  return mapNoteCells(block, (cell) => ({ ...cell, octave: (cell.octave ?? 0) + octaves }));
}

/**
 * A copy with every swara moved to the nearest swara of the named raga and
 * written with its variant. A note snapped across Sa changes octave with it
 * (N3 onto S becomes the upper Sa), so no note jumps by nearly an octave. An
 * unknown raga, or one without swaras, gives an unchanged copy.
 */
export function resnapToRaga(block: NotationBlock, ragaName: string): NotationBlock {
  const target = ragaByName(ragaName);
  const scaleMap = ragaScaleMap(target);
  if (scaleMap === undefined) {
    return copyBlock(block);
  }
  const current = ragaByName(block.meta.raga);
  const copy = mapNoteCells(block, (cell) => {
    const semitone = swaraSemitones.get(resolveSwara(cell.text, current));
    const snapped = semitone === undefined ? undefined : snapToScale(semitone, scaleMap);
    if (snapped === undefined) {
      return cell;
    }
    const octave = (cell.octave ?? 0) + Math.floor(snapped.semitone / 12);
    return { ...cell, text: snapped.swara, octave, ...(octave !== (cell.octave ?? 0) ? { octExplicit: true } : {}) };
  });
  copy.meta.raga = target?.name ?? ragaName;
  return copy;
}

/**
 * A copy whose rows are barred anew by counting cells through the tala's
 * angas: "|" after each anga, "||" after the last. A tala without angas
 * leaves the rows without bars.
 */
export function rebarToTala(block: NotationBlock, talaName: string): NotationBlock {
  const angas = talaAngaLengths(talaByName(talaName));
  const copy = copyBlock(block);
  copy.meta.tala = talaName;
  for (const item of copy.items) {
    if (item.kind !== "row") {
      continue;
    }
    const cells = item.cols.filter((cell) => cell.kind === "note");
    if (angas.length === 0) {
      item.cols = cells;
      continue;
    }
    const cols: NotationCell[] = [];
    let anga = 0;
    let count = 0;
    for (const cell of cells) {
      cols.push(cell);
      count += 1;
      if (count >= angas[anga]!) {
        count = 0;
        anga += 1;
        if (anga === angas.length) {
          anga = 0;
          cols.push({ kind: "dbar" });
        } else {
          cols.push({ kind: "bar" });
        }
      }
    }
    item.cols = cols;
  }
  return copy;
}

/** The transform dialog's choices; an empty text (or 0) keeps that part as it is. */
export interface TransformChoice {
  raga: string;
  tala: string;
  octaves: number;
  sruti: string;
}

/** The chosen transforms in their order: re-snap, octave shift, re-bar, then the sruti header. */
export function transformBlock(block: NotationBlock, choice: TransformChoice): NotationBlock {
  let result = copyBlock(block);
  if (choice.raga !== "") {
    result = resnapToRaga(result, choice.raga);
  }
  if (choice.octaves !== 0) {
    result = shiftOctave(result, choice.octaves);
  }
  if (choice.tala !== "") {
    result = rebarToTala(result, choice.tala);
  }
  if (choice.sruti !== "") {
    result.meta.sruti = choice.sruti;
  }
  return result;
}
