// The practice room's pure parts: tempo and tala of the block, the section
// choices, the tala button's beat label, and the colours of a score.

import type { PitchScore, PitchScoreEntry, PracticeSection } from "../analysis";
import { talaAngaLengths, talaByName, talaKriya, type NotationBlock, type NotationItem } from "../notation";
import { practiceTexts as text } from "./strings";

/** The speeds of the room's buttons, slowest first. */
export const practiceSpeeds = [0.5, 1, 2, 3] as const;

/** Anga lengths of the clicks when the block names no known tala. */
export const fallbackAngas: readonly number[] = [4, 2, 2];

/** The block's tempo: the `tempo` header as a whole number, 80 when absent or not a number, within 20..400. */
export function practiceTempo(block: NotationBlock): number {
  const read = Number.parseInt(block.meta.tempo ?? "", 10);
  return Number.isFinite(read) ? Math.min(400, Math.max(20, read)) : 80;
}

/** The tala of the block for the clicks: its anga lengths (empty when unknown) and, with a `tala` header, its gestures. */
export function practiceTala(block: NotationBlock): { angas: number[]; kriya: string[] | undefined } {
  const name = block.meta.tala;
  const row = name === undefined ? undefined : talaByName(name);
  return { angas: talaAngaLengths(row), kriya: name === undefined ? undefined : talaKriya(row) };
}

/** The tala button's text at a beat: its gesture, else "●" on sam and "·" elsewhere, and the beat counted from 1. */
export function beatLabel(kriya: readonly string[] | undefined, position: number, sam: boolean): string {
  const symbol = kriya?.[position] ?? (sam ? "●" : "·");
  return `🥁 ${symbol} ${position + 1}`;
}

/** One option of the section select. */
export interface SectionOption {
  value: string;
  label: string;
  selected: boolean;
}

/** One option per section; a lone section reads "Whole notation"; with several, a last "Whole notation" (-1) is selected. */
export function sectionOptions(sections: readonly PracticeSection[]): SectionOption[] {
  if (sections.length <= 1) {
    return sections.map((_, index) => ({ value: String(index), label: text.wholeNotation, selected: index === 0 }));
  }
  return [
    ...sections.map((section, index) => ({ value: String(index), label: section.label, selected: false })),
    { value: "-1", label: text.wholeNotation, selected: true },
  ];
}

/** The items a section choice plays: the section's, or undefined (the whole block) for "Whole notation". */
export function chosenItems(sections: readonly PracticeSection[], value: string): NotationItem[] | undefined {
  if (sections.length <= 1) {
    return undefined;
  }
  return sections[Number.parseInt(value, 10)]?.items;
}

/** Colours of the score. */
export const scoreColours = { ok: "#22c55e", near: "#eab308", wrong: "#ef4444", missed: "#9ca3af" } as const;

/** The score in whole percent and its colour: green from 85, yellow from 60, red below. */
export function scorePercent(score: PitchScore): { percent: number; colour: string } {
  const percent = Math.round(score.accuracy * 100);
  const colour = percent >= 85 ? scoreColours.ok : percent >= 60 ? scoreColours.near : scoreColours.wrong;
  return { percent, colour };
}

/** A chip's border and background: the status colour, the background clear for "ok", else the colour at alpha 0x22. */
export function chipColours(status: PitchScoreEntry["status"]): { border: string; background: string } {
  const colour = scoreColours[status];
  return { border: colour, background: status === "ok" ? "transparent" : `${colour}22` };
}
