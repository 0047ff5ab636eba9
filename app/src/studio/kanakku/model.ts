// The kanakku workbench's pure side: the tala choices (shared with the
// konnakkol trainer), the pulses to fill, the entries of each mode and the
// block an entry inserts.

import {
  konnakkolLines, moraOptions, moraSyllables, partitionSyllables, partitionsOf, seriesOptions, seriesSyllables,
} from "../analysis/rhythm";
import { talaAngaLengths, talaTable, type Tala } from "../notation";
import { kanakkuTexts as text } from "./strings";

/** A tala offered by the workbench and the trainer. */
export interface TalaChoice {
  key: string;
  name: string;
  row: Tala;
  angas: number[];
}

/** The talas with anga lengths, in table order. */
export function talaChoices(): TalaChoice[] {
  const choices: TalaChoice[] = [];
  for (const [key, row] of Object.entries(talaTable.talas)) {
    if (key === "_meta") continue;
    const angas = talaAngaLengths(row);
    if (angas.length > 0) choices.push({ key, name: row.name || key, row, angas });
  }
  return choices;
}

/** The gatis offered. */
export const kanakkuGatis = [3, 4, 5, 6, 7, 9] as const;

/** The three ways of filling the pulses. */
export type KanakkuMode = "mora" | "series" | "partition";

/** The workbench's inputs, as read from its controls. */
export interface KanakkuInputs {
  tala: TalaChoice;
  gati: number;
  cycles: number;
  /** The eduppu as typed. */
  eduppuTyped: string;
  mode: KanakkuMode;
}

/** An option of the list: its title and one token per pulse. */
export interface KanakkuEntry {
  title: string;
  tokens: string[];
}

/** What the list shows: its entries, or the mode's text for no fit. */
export interface KanakkuView {
  info: string;
  entries: KanakkuEntry[];
  /** Shown when there are no entries. */
  none: string;
  eduppu: number;
}

const seriesShown = 12;
const partitionsShown = 18;
const partitionParts = [3, 4, 5];

/** The eduppu typed: its whole number, at least 0 (0 when it is none). */
export function eduppuPulses(typed: string): number {
  const value = Number.parseInt(typed, 10);
  return Number.isFinite(value) ? Math.max(0, value) : 0;
}

/** The information line and the entries of the chosen mode. */
export function kanakkuView(inputs: KanakkuInputs): KanakkuView {
  const aksharas = inputs.tala.angas.reduce((sum, length) => sum + length, 0);
  const { gati, cycles, mode } = inputs;
  const eduppu = eduppuPulses(inputs.eduppuTyped);
  const fill = aksharas * gati * cycles - eduppu;
  const info = text.info(inputs.tala.name, aksharas, gati, cycles, eduppu, fill);
  let entries: KanakkuEntry[];
  if (mode === "mora") {
    entries = moraOptions(fill).map(({ phrase, gap }) => ({
      title: text.mora(phrase, gap, fill), tokens: moraSyllables(phrase, gap, eduppu),
    }));
  } else if (mode === "series") {
    entries = seriesOptions(fill).slice(0, seriesShown).map(({ start, step, gap }) => ({
      title: text.series(start, step, gap, fill), tokens: seriesSyllables(start, step, gap, eduppu),
    }));
  } else {
    entries = partitionsOf(fill, partitionParts, partitionsShown).map((parts) => ({
      title: text.partition(parts, fill), tokens: partitionSyllables(parts, eduppu),
    }));
  }
  return { info, entries, none: text.none[mode], eduppu };
}

/** The first konnakkol line of an entry without its "Ko: " prefix: the list's preview. */
export function entryPreview(entry: KanakkuEntry, tala: TalaChoice, gati: number): string {
  return (konnakkolLines(entry.tokens, tala.angas, gati).split("\n")[0] ?? "").replace(/^Ko: /, "");
}

/** The block an entry's "Insert" puts at the cursor. */
export function kanakkuBlock(entry: KanakkuEntry, tala: TalaChoice, gati: number, eduppu: number): string {
  const fence = "`".repeat(3);
  return [
    "", `${fence}carnatic`, `tala: ${tala.name}`, "tempo: 72", `gati: ${gati}`, "",
    text.comment(entry.title, tala.name, gati, eduppu), konnakkolLines(entry.tokens, tala.angas, gati), fence, "",
  ].join("\n");
}
