// The grid's pure rules: the kriya line, the keys that compare sangati rows,
// the Western names of notes and the remark under a Western grid.

import {
  isHindustani, ragaByName, saPitchClass, swaraSemitone, taalByName, talaByName, talaKriya, westernMode,
  westernNoteNames, type CarnaticRaga, type NotationBlock, type NotationMeta, type NoteCell,
} from "../../notation";
import { gridTexts, kriyaTexts } from "./strings";

/** The kriya line of a block and its tooltip, or undefined when the block has none. */
export function kriyaLine(block: NotationBlock): { text: string; title: string } | undefined {
  const { meta } = block;
  if (isHindustani(meta)) {
    const taal = taalByName(meta.tala);
    if (taal === undefined || taal.vibhags.length === 0) {
      return undefined;
    }
    const vibhags = taal.vibhags.map((length, index) => {
      const mark = taal.marks[index];
      const shown = mark === undefined || mark === "" ? kriyaTexts.beat : mark.toLowerCase() === "x" ? kriyaTexts.sam : mark;
      return [shown, ...Array<string>(Math.max(0, length - 1)).fill(kriyaTexts.beat)].join(" ");
    });
    return { text: vibhags.join(kriyaTexts.vibhagSeparator), title: kriyaTexts.taalTitle };
  }
  if (!block.items.some((item) => item.kind === "konnakkol")) {
    return undefined;
  }
  const gestures = talaKriya(talaByName(meta.tala));
  return gestures.length === 0 ? undefined : { text: gestures.join(kriyaTexts.gestureSeparator), title: kriyaTexts.talaTitle };
}

/** The key by which sangati rows compare notes: text, octave (0 when absent) and gamaka, written together ("G0~"). */
export function noteKey(cell: NoteCell): string {
  return `${cell.text}${cell.octave ?? 0}${cell.gamaka ?? ""}`;
}

/** True when some row holds a note cell that is not an extender: the block has something to play or export. */
export function hasNotes(block: NotationBlock): boolean {
  return block.items.some((item) => item.kind === "row" && item.cols.some((cell) => cell.kind === "note" && !cell.dur));
}

/** How the Western line names notes: the block's header, the Sa offset and the Carnatic raga that resolves bare letters. */
export interface WesternSettings {
  meta: NotationMeta;
  saOffset: number;
  raga: CarnaticRaga | undefined;
}

/** The Western settings of a block, or undefined when its Western line is off. */
export function westernSettings(meta: NotationMeta): WesternSettings | undefined {
  return westernMode(meta) === undefined ? undefined : { meta, saOffset: saPitchClass(meta), raga: ragaByName(meta.raga) };
}

/** The Western name of a note cell ("C♯"); "" for extenders and for texts that name no swara. */
export function westernName(cell: NoteCell, western: WesternSettings): string {
  if (cell.dur) {
    return "";
  }
  const semitone = swaraSemitone(cell.text, western.meta, western.raga);
  if (semitone === undefined) {
    return "";
  }
  const key = semitone + 12 * (cell.octave ?? 0) + western.saOffset;
  return westernNoteNames[((key % 12) + 12) % 12] ?? "";
}

/** The remark under a grid with a Western line, or undefined when the line is off. */
export function westernRemark(meta: NotationMeta): string | undefined {
  const mode = westernMode(meta);
  if (mode === undefined) {
    return undefined;
  }
  const sruti = (meta.sruti ?? "").trim();
  const sa = mode === "relative" ? gridTexts.saRelative : sruti !== "" ? gridTexts.saAbsolute(sruti) : gridTexts.saUnknown;
  return gridTexts.westernRemark(mode, sa);
}
