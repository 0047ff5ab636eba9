// Lyrics aligned to a block's swaras: the syllable slots of a block and the
// copy that carries the typed syllables.

import type { NotationBlock, NoteCell } from "../../notation/index";
import { copyBlock } from "./transforms";

/** The working copy of a block and its syllable slots, one per note that is not an extender, in reading order. */
export interface SahityaDraft {
  block: NotationBlock;
  slots: NoteCell[];
}

/** A working copy of the block and its slots; no slots when the block has no swaras. */
export function sahityaDraft(block: NotationBlock): SahityaDraft {
  const copy = copyBlock(block);
  const slots: NoteCell[] = [];
  for (const item of copy.items) {
    if (item.kind === "row") {
      for (const cell of item.cols) {
        if (cell.kind === "note" && cell.dur !== true) {
          slots.push(cell);
        }
      }
    }
  }
  return { block: copy, slots };
}

/** The text an input shows for a slot: its lyric, empty for none or a held "_". */
export function slotText(cell: NoteCell): string {
  return cell.lyric === undefined || cell.lyric === "_" ? "" : cell.lyric;
}

/**
 * Sets each slot's lyric from the typed texts (trimmed, "_" when empty) and
 * marks a row as having lyrics when one of its notes has a syllable.
 */
export function applySahitya(draft: SahityaDraft, texts: readonly string[]): NotationBlock {
  draft.slots.forEach((cell, index) => {
    cell.lyric = (texts[index] ?? "").trim() || "_";
  });
  for (const item of draft.block.items) {
    if (item.kind === "row") {
      item.hasLyric = item.cols.some((cell) => cell.kind === "note" && cell.dur !== true && cell.lyric !== undefined && cell.lyric !== "_");
    }
  }
  return draft.block;
}
