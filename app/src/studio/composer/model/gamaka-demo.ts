// The gamaka guide's demonstration: one Ga at the user's Sa carrying the
// symbol's pitch curve, after the start-up lead-in.

import type { GamakaSymbolText } from "../../notation/index";
import type { ScheduledNote } from "../../sound/model";

/** Sa when the settings leave it automatic (0). */
export const fallbackSaHz = 261.63;

/** The demonstration clip: its one note and its length in seconds. */
export interface GamakaDemo {
  note: ScheduledNote;
  total: number;
}

/** Ga (four semitones above Sa) for `seconds`, starting `lead` seconds in, with a 0.4 s tail. */
export function gamakaDemo(symbol: GamakaSymbolText, saHz: number, seconds: number, lead: number): GamakaDemo {
  const sa = saHz > 0 ? saHz : fallbackSaHz;
  return { note: { freq: sa * 2 ** (4 / 12), at: lead, dur: seconds, gamaka: symbol }, total: lead + seconds + 0.4 };
}

/** The slider's value as a demo length; 1.7 s when it cannot be read. */
export function demoSeconds(value: string): number {
  const seconds = Number.parseFloat(value);
  return Number.isFinite(seconds) && seconds > 0 ? seconds : 1.7;
}
