// Transcription: a recording's pitch track turned into a draft notation
// block — steady stretches named as swaras (snapped to the raga when one is
// known), lengthened by extenders, marked with gamakas where notes follow
// closely, barred by the tala — with Sa, raga and tempo from the request or
// estimated.

import { ragaByName, ragaScaleMap, talaAngaLengths, talaByName } from "../notation";
import { trackPitchOn, type PitchTrack } from "./pitch";
import { noProgress, stepProgress, type Progress } from "./progress";
import { guessRaga, type RagaGuess } from "./raga";
import { analyseSpectrum } from "./spectrum";
import { analysisRate } from "./stft";
import { transcriptionTexts } from "./strings";
import { swaraForSemitone } from "./swaras";
import { estimateTempoOn } from "./tempo";
import { autoSa, isSungHz } from "./tonic";

/** What to transcribe with; every value left on automatic is estimated. */
export interface TranscriptionRequest {
  /** Sa in Hz; 0 or less is automatic. */
  sa: number;
  /** Raga name as typed; empty is automatic. */
  ragaName: string;
  /** Tala name as typed; empty adds no bar lines. */
  talaName: string;
  /** Beats per minute; 0 or less is automatic. */
  bpm: number;
  /** True to separate the voice from the accompaniment first (done by the caller). */
  studio: boolean;
}

/** A transcribed block. */
export interface TranscriptionResult {
  /** The fenced block, beginning with a newline and ending with one. */
  block: string;
  /** The Sa remark of the comment line; empty when Sa was given. */
  saNote: string;
}

/** A steady stretch of the pitch track. */
export interface PitchSegment {
  /** Median cents above Sa. */
  cent: number;
  /** First frame. */
  start: number;
  /** Frames. */
  len: number;
}

/** The tempo when none is given or found. */
export const defaultTempo = 80;

const slowestTempo = 20;
const fastestTempo = 400;
const medianSeconds = 0.045;
const steadySeconds = 0.06;
const shortestNoteSeconds = 0.08;
const gamakaGapSeconds = 0.18;
const steadySpreadCents = 90;
const mostExtenders = 8;

/** A tempo clamped to 20..400 beats per minute. */
export function clampTempo(bpm: number): number {
  return Math.min(fastestTempo, Math.max(slowestTempo, bpm));
}

/**
 * Per position, the median of the values (gaps left out) within `radius` on
 * either side, the element at floor(n/2) of them ascending; a gap where fewer
 * than `radius` values are present.
 */
export function medianFilterNullable(values: readonly (number | null)[], radius: number): (number | null)[] {
  const out: (number | null)[] = [];
  const window: number[] = [];
  for (let i = 0; i < values.length; i += 1) {
    window.length = 0;
    for (let j = Math.max(0, i - radius); j <= Math.min(values.length - 1, i + radius); j += 1) {
      const value = values[j];
      if (value !== null && value !== undefined) {
        window.push(value);
      }
    }
    if (window.length < radius) {
      out.push(null);
    } else {
      window.sort((a, b) => a - b);
      out.push(window[Math.floor(window.length / 2)]!);
    }
  }
  return out;
}

/** The steady stretches of smoothed cents, each at least `shortest` frames long. */
function steadySegments(smoothed: readonly (number | null)[], radius: number, shortest: number): PitchSegment[] {
  const n = smoothed.length;
  const steady = smoothed.map((_, i) => {
    let looked = 0;
    let low = Infinity;
    let high = -Infinity;
    for (let j = Math.max(0, i - radius); j <= Math.min(n - 1, i + radius); j += 1) {
      const value = smoothed[j];
      if (value === null || value === undefined) {
        return false;
      }
      looked += 1;
      low = Math.min(low, value);
      high = Math.max(high, value);
    }
    return looked > radius && high - low <= steadySpreadCents;
  });
  const segments: PitchSegment[] = [];
  for (let b = 0; b < n; ) {
    if (!steady[b]) {
      b += 1;
      continue;
    }
    let x = b;
    while (x < n && steady[x]) {
      x += 1;
    }
    if (x - b >= shortest) {
      const run = (smoothed.slice(b, x) as number[]).sort((a, c) => a - c);
      segments.push({ cent: run[Math.floor(run.length / 2)]!, start: b, len: x - b });
    }
    b = x;
  }
  return segments;
}

/**
 * The swara line of a pitch track: steady stretches named as swaras (by
 * `swaraForSemitone`), each followed by one extender per further beat (at
 * most 8); a stretch on the same swara as the note before is joined to it
 * with a gamaka mark; a note reached within 0.18 s of the previous one is
 * marked "~". Barred by the anga lengths when there are any. May be empty.
 */
export function swarasFromPitchTrack(
  f0: readonly number[],
  hopSec: number,
  sa: number,
  scaleMap: ReadonlyMap<number, string> | undefined,
  bpm: number,
  angas: readonly number[],
): string {
  const cents = f0.map((value) => (isSungHz(value) ? 1200 * Math.log2(value / sa) : null));
  const smoothed = medianFilterNullable(cents, Math.max(1, Math.round(medianSeconds / hopSec)));
  const segments = steadySegments(
    smoothed,
    Math.max(1, Math.round(steadySeconds / hopSec)),
    Math.max(2, Math.round(shortestNoteSeconds / hopSec)),
  );
  const beatSeconds = 60 / clampTempo(bpm === 0 ? defaultTempo : bpm);
  const gamakaGap = Math.round(gamakaGapSeconds / hopSec);
  const tokens: string[] = [];
  let previousEnd: number | undefined;
  let previousName: string | undefined;
  for (const segment of segments) {
    const name = swaraForSemitone(Math.round(segment.cent / 100), scaleMap);
    const end = segment.start + segment.len;
    if (name === previousName) {
      tokens[tokens.length - 1] = `${name}~`;
      previousEnd = end;
      continue;
    }
    const gap = previousEnd === undefined ? 0 : segment.start - previousEnd;
    tokens.push(gap > 0 && gap < gamakaGap ? `${name}~` : name);
    previousName = name;
    previousEnd = end;
    const extenders = Math.round((segment.len * hopSec) / beatSeconds) - 1;
    for (let i = 0; i < Math.min(mostExtenders, extenders); i += 1) {
      tokens.push(",");
    }
  }
  return angas.length > 0 ? addBarLines(tokens, angas) : tokens.join(" ");
}

/**
 * The tokens with bar lines: after the token that completes an anga "|",
 * after the tala's last anga "||" and counting starts again; an incomplete
 * last anga gets no bar. Joined with single spaces.
 */
export function addBarLines(tokens: readonly string[], angas: readonly number[]): string {
  const lengths = angas.filter((length) => length > 0);
  if (lengths.length === 0) {
    return tokens.join(" ");
  }
  const out: string[] = [];
  let anga = 0;
  let count = 0;
  for (const token of tokens) {
    out.push(token);
    count += 1;
    if (count === lengths[anga]) {
      count = 0;
      anga += 1;
      if (anga === lengths.length) {
        out.push("||");
        anga = 0;
      } else {
        out.push("|");
      }
    }
  }
  return out.join(" ");
}

/** The request as the transcription reads it, once: blanks trimmed, an invalid Sa automatic, the tempo clamped. */
function readRequest(request: TranscriptionRequest): { sa: number; ragaName: string; talaName: string; bpm: number } {
  return {
    sa: Number.isFinite(request.sa) && request.sa > 0 ? request.sa : 0,
    ragaName: request.ragaName.trim(),
    talaName: request.talaName.trim(),
    bpm: Number.isFinite(request.bpm) && request.bpm > 0 ? clampTempo(request.bpm) : 0,
  };
}

/** The raga remark of a guess: confident or best guess, and its alternatives. */
function ragaRemark(guess: RagaGuess): string {
  const kind = guess.confident ? transcriptionTexts.ragaConfident : transcriptionTexts.ragaBestGuess;
  const alternatives = guess.alts.length > 0
    ? transcriptionTexts.ragaAlternatives + guess.alts.join(", ") + transcriptionTexts.ragaAlternativesEnd
    : "";
  return kind + alternatives;
}

/**
 * Transcribes 16 kHz mono samples into a draft "carnatic" block: headers for
 * the raga, tala and tempo, the provenance, a comment saying what was
 * estimated, and one swara line. The spectrum is computed once for pitch,
 * tonic and tempo.
 */
export function transcribeAudio(
  samples: Float32Array,
  request: TranscriptionRequest,
  progress: Progress = noProgress,
): TranscriptionResult {
  const asked = readRequest(request);
  const spectrum = analyseSpectrum(samples, analysisRate, stepProgress(progress, 0, 0.35));
  const track: PitchTrack = trackPitchOn(spectrum, stepProgress(progress, 0.35, 0.8));

  const sa = autoSa(asked.sa, spectrum, track);
  const saNote = asked.sa > 0 ? "" : transcriptionTexts.saAuto + sa.toFixed(1) + transcriptionTexts.saAutoEnd;
  progress(0.85);

  let ragaName = asked.ragaName;
  let ragaNote = "";
  if (ragaName === "") {
    const guess = guessRaga(track.f0, sa);
    if (guess !== null) {
      ragaName = guess.name;
      ragaNote = ragaRemark(guess);
    }
  }
  const raga = ragaName === "" ? undefined : ragaByName(ragaName);
  const tala = asked.talaName === "" ? undefined : talaByName(asked.talaName);

  let bpm = asked.bpm;
  let tempoNote = "";
  if (bpm === 0) {
    bpm = estimateTempoOn(spectrum, stepProgress(progress, 0.85, 0.97));
    if (bpm === 0) {
      bpm = defaultTempo;
    }
    tempoNote = transcriptionTexts.tempoAuto + bpm + transcriptionTexts.tempoAutoEnd;
  }

  const line = swarasFromPitchTrack(track.f0, track.hopSec, sa, ragaScaleMap(raga), bpm, talaAngaLengths(tala));
  const lines = ["", "```carnatic"];
  if (ragaName !== "") {
    lines.push(`raga: ${ragaName}`);
  }
  if (asked.talaName !== "") {
    lines.push(`tala: ${asked.talaName}`);
  }
  lines.push(
    `tempo: ${bpm}`,
    `provenance: ${transcriptionTexts.provenance}`,
    transcriptionTexts.comment + saNote + ragaNote + tempoNote,
    // With nothing heard the block says so in a comment, which reads back as
    // no notes: as a swara line its letters would be read as swaras.
    line === "" ? `// ${transcriptionTexts.noPitch}` : `Sw: ${line}`,
    "```",
  );
  progress(1);
  return { block: lines.join("\n") + "\n", saNote };
}
