// The percussion layer that block playback lays under the melody: which
// stroke sounds when. A Hindustani block whose taal has a theka plays the
// tabla theka; every other block plays a mridangam pattern on the tala's
// angas. Pure: the player renders each distinct stroke once and schedules it.

import { isHindustani, srutiHz, taalByName, talaAngaLengths, talaByName, type NotationMeta } from "../notation";
import { angaStarts, cycleBeats } from "./angas";
import {
  mridangamStrokes, percussionTonic, splitBol, tablaStrokes, type MridangamStrokeName, type Stroke,
} from "./strokes";

/** One stroke of a layer. */
export interface PercussionHit {
  /** Seconds from the start of the clip. */
  at: number;
  /** Names the rendered stroke: hits with the same key share one buffer. */
  key: string;
  stroke: Stroke;
  /** Peak of the rendered stroke. */
  peak: number;
  /** Seed of the stroke's noise. */
  seed: number;
}

/** A block's drum layer: its strokes, the tonic they are tuned to and the gain they all pass through. */
export interface PercussionLayer {
  drum: "tabla" | "mridangam";
  tonic: number;
  gain: number;
  hits: PercussionHit[];
}

/** Values of the `percussion` header that switch the layer on (any letter case, trimmed). */
const percussionOn = new Set(["on", "mridangam", "tabla", "yes", "1"]);

/** True when the block's `percussion` header switches the drum layer on. */
export function percussionEnabled(meta: NotationMeta): boolean {
  return percussionOn.has((meta.percussion ?? "").trim().toLowerCase());
}

/** The last beat of a layer starts more than this before the end of the clip. */
const lastBeatMargin = 0.15;

/** The khali flag of each matra: the matras of a vibhag marked "0"; matras past the marks are not khali. */
function khaliFlags(vibhags: readonly number[], marks: readonly string[]): boolean[] {
  const flags: boolean[] = [];
  vibhags.forEach((length, index) => {
    for (let matra = 0; matra < length; matra += 1) {
      flags.push(marks[index] === "0");
    }
  });
  return flags;
}

/** The tabla theka, beat by beat, each bol's syllables spread evenly over its beat. */
function tablaHits(theka: readonly string[], khali: readonly boolean[], spb: number, start: number, end: number): PercussionHit[] {
  const hits: PercussionHit[] = [];
  for (let beat = 0; start + beat * spb < end - lastBeatMargin; beat += 1) {
    const at = start + beat * spb;
    const index = beat % theka.length;
    const bol = theka[index]!;
    const onKhali = khali[index] ?? false;
    const tokens = splitBol(bol, onKhali);
    tokens.forEach((name, position) => {
      if (name !== null) {
        hits.push({
          at: at + (position * spb) / tokens.length,
          key: `${bol}|${onKhali}|${position}`,
          stroke: tablaStrokes[name],
          peak: 0.8,
          seed: 17,
        });
      }
    });
  }
  return hits;
}

/** The mridangam pattern: dheem on the sam, nam on each anga's first beat, ta and dhin on odd and even beats, ki between beats when they are slow. */
function mridangamHits(angas: readonly number[], spb: number, start: number, end: number): PercussionHit[] {
  const cycle = cycleBeats(angas);
  const starts = angaStarts(angas);
  const hit = (at: number, name: MridangamStrokeName, peak: number): PercussionHit => ({
    at, key: `${name}|${peak}`, stroke: mridangamStrokes[name], peak, seed: 11,
  });
  const hits: PercussionHit[] = [];
  for (let beat = 0; start + beat * spb < end - lastBeatMargin; beat += 1) {
    const at = start + beat * spb;
    const position = beat % cycle;
    if (position === 0) {
      hits.push(hit(at, "dheem", 0.9));
    } else if (starts.has(position)) {
      hits.push(hit(at, "nam", 0.75));
    } else {
      hits.push(position % 2 === 1 ? hit(at, "ta", 0.5) : hit(at, "dhin", 0.6));
    }
    if (spb >= 0.4) {
      hits.push(hit(at + spb / 2, "ki", 0.32));
    }
  }
  return hits;
}

/**
 * The drum layer of a block from `start` to `end` seconds at `spb` seconds a
 * beat: the tabla theka for a Hindustani block whose taal has one, else the
 * mridangam on the tala's angas ([4, 2, 2] when the tala gives none). The
 * `percussion` header only switches the layer on; it does not pick the drum.
 */
export function percussionLayer(meta: NotationMeta, spb: number, start: number, end: number): PercussionLayer {
  const tonic = percussionTonic(srutiHz(meta));
  const taal = isHindustani(meta) ? taalByName(meta.tala) : undefined;
  if (taal !== undefined && taal.theka.length > 0) {
    const vibhags = taal.vibhags.length > 0 ? taal.vibhags : [taal.theka.length];
    return { drum: "tabla", tonic, gain: 0.5, hits: tablaHits(taal.theka, khaliFlags(vibhags, taal.marks), spb, start, end) };
  }
  const lengths = talaAngaLengths(talaByName(meta.tala));
  const angas = lengths.length > 0 ? lengths : [4, 2, 2];
  return { drum: "mridangam", tonic, gain: 0.45, hits: mridangamHits(angas, spb, start, end) };
}
