// A konnakkol line as a clip: each spoken syllable becomes the mridangam
// stroke it names, laid out at the line's gati and the block's tempo, after
// the lead-in. Pure: the strokes are added sample by sample.

import { srutiHz, type NotationMeta, type SolluCell, type SolluNote } from "../notation";
import { addModalStroke, softClip } from "./stroke-synth";
import { percussionTonic, strokeForSyllable } from "./strokes";

/** Sample rate of konnakkol clips, Hz. */
export const konnakkolSampleRate = 44_100;

/** Silence after the last sollu, seconds. */
const konnakkolTail = 0.6;

/** A konnakkol line rendered: its samples and length in seconds. */
export interface KonnakkolClip {
  samples: Float32Array;
  total: number;
}

/**
 * Seconds per sollu: 60 / clamp(tempo, 20, 400) / gati with the header's
 * `tempo` read as a decimal number, or 0.3 s when it is not above 0; the
 * gati is the line's, else the header's `gati` as a whole number when that
 * is not 0, else 4.
 */
export function solluSeconds(meta: NotationMeta, lineGati: number | undefined): number {
  const tempo = Number.parseFloat(meta.tempo ?? "");
  const headerGati = Number.parseInt(meta.gati ?? "", 10);
  const gati = lineGati ?? (Number.isFinite(headerGati) && headerGati !== 0 ? headerGati : 4);
  return tempo > 0 ? 60 / Math.min(400, Math.max(20, tempo)) / gati : 0.3;
}

/**
 * Renders a konnakkol line after `lead` seconds of silence: each sollu in
 * turn (rests included in the count) holds its pulses; a spoken one adds its
 * stroke at 0.7 of its hit's gain, with a seed that moves with its position
 * so repeated syllables differ slightly; the whole is soft-clipped.
 * Undefined when the line has no spoken sollu (only rests and bars).
 */
export function renderKonnakkolLine(
  cells: readonly SolluCell[],
  meta: NotationMeta,
  lineGati: number | undefined,
  lead: number,
): KonnakkolClip | undefined {
  const sollus = cells.filter((cell): cell is SolluNote => cell.kind === "sollu");
  if (!sollus.some((sollu) => !sollu.rest)) {
    return undefined;
  }
  const seconds = solluSeconds(meta, lineGati);
  const units = sollus.reduce((sum, sollu) => sum + (sollu.hold ?? 1), 0);
  const total = lead + units * seconds + konnakkolTail;
  const tonic = percussionTonic(srutiHz(meta));
  const samples = new Float32Array(Math.ceil(total * konnakkolSampleRate));
  let at = lead;
  sollus.forEach((sollu, position) => {
    if (!sollu.rest) {
      const hit = strokeForSyllable(sollu.text, sollu.accent ?? false);
      const start = Math.round(at * konnakkolSampleRate);
      addModalStroke(samples, konnakkolSampleRate, start, hit.stroke, tonic, hit.gain * 0.7, 7 + position);
    }
    at += seconds * (sollu.hold ?? 1);
  });
  softClip(samples);
  return { samples, total };
}
