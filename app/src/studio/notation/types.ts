// The in-memory form of a notation block, read by every part of the studio.

import type { GamakaSymbolText } from "./vocabulary";

/** The system of a block, taken from its fence's info string. */
export type NotationSystem = "carnatic" | "hindustani";

/** A single bar "|" (anga boundary) or a double bar "||" (end of the avartana). */
export interface BarCell {
  kind: "bar" | "dbar";
}

/**
 * A note cell: a swara, an extender ("," ";" or "-", with `dur` true) or an
 * unmatched token (no `octave`; readers take it as octave 0).
 */
export interface NoteCell {
  kind: "note";
  /** The swara (upper-cased in Carnatic blocks, as written in Hindustani ones), the extender, or the unmatched token. */
  text: string;
  /** Set on extenders only. */
  dur?: true;
  /** Nesting depth of parentheses, 1 or more; absent outside them. */
  speed?: number;
  /** 0 = middle, +1 per octave up, −1 per octave down; absent on extenders and unmatched tokens. */
  octave?: number;
  /** The octave was written, by marks or by the lower-case convention. */
  octExplicit?: boolean;
  gamaka?: GamakaSymbolText;
  /** Hindustani komal swara (r g d n). */
  komal?: true;
  /** Hindustani tivra Ma (M). */
  tivra?: true;
  /** Syllable from a "Sa:" line. */
  lyric?: string;
  /** Word from a "Me:" line. */
  meaning?: string;
}

/** One cell of a swara row. */
export type NotationCell = BarCell | NoteCell;

/** One cell of a konnakkol line: a bar, a rest or a sollu. */
export type SolluCell = BarCell | SolluNote;

/** A spoken syllable, or a rest (`rest` true, text "-"). */
export interface SolluNote {
  kind: "sollu";
  /** As written, hold digit included; "-" for a rest. */
  text: string;
  rest?: true;
  /** Begins with an upper-case letter, or opens a jathi shortcut (absent on rests). */
  accent?: boolean;
  /** Pulses held, 2..9; absent for one pulse. */
  hold?: number;
}

/** A swara row with its lyric and meaning flags. */
export interface NotationRow {
  kind: "row";
  cols: NotationCell[];
  hasLyric: boolean;
  hasMeaning: boolean;
}

/** A section heading ("Pallavi"). */
export interface NotationSection {
  kind: "section";
  label: string;
}

/** A sangati heading; an empty label is numbered by the grid. */
export interface NotationSangati {
  kind: "sangati";
  label: string;
}

/** A konnakkol line, with the one-digit gati of a "Ko(3):" prefix when given. */
export interface NotationKonnakkol {
  kind: "konnakkol";
  sollus: SolluCell[];
  gati?: number;
}

/** One item of a block, in the order of the lines that made it. */
export type NotationItem = NotationRow | NotationSection | NotationSangati | NotationKonnakkol;

/**
 * The header: lower-cased header key -> trimmed value, in the order the keys
 * first appeared, `system` first and always set from the fence.
 */
export type NotationMeta = { system: NotationSystem } & { [key: string]: string | undefined };

/** A parsed notation block. */
export interface NotationBlock {
  meta: NotationMeta;
  items: NotationItem[];
}
