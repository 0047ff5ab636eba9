// Every text of the analyses that a user reads: the lines and remarks of a
// transcribed block and the messages of the analysis worker.

/** Texts written into a transcribed notation block. */
export const transcriptionTexts = {
  /** The block's provenance header value. */
  provenance: "user-transcribed",
  /** The comment line's sentence, before the remarks. */
  comment: "// transcribed from audio — best-effort, please verify & correct",
  /** Said in a comment line in place of the swara line when nothing steady was sung. */
  noPitch: "(no clear pitch detected)",
  /** Before the estimated Sa, written with one decimal. */
  saAuto: " (Sa auto ≈ ",
  /** After the estimated Sa. */
  saAutoEnd: " Hz)",
  /** A raga named by a confident guess. */
  ragaConfident: " · raga auto-identified",
  /** A raga named by a guess that is not confident. */
  ragaBestGuess: " · raga best-guess",
  /** Before the guess's alternatives, joined with ", ". */
  ragaAlternatives: " (or ",
  /** After the alternatives. */
  ragaAlternativesEnd: " — same swaras)",
  /** Before the estimated tempo. */
  tempoAuto: " · tempo auto ≈ ",
  /** After the estimated tempo. */
  tempoAutoEnd: " bpm",
} as const;

/** A long step's status with how far the analysis is: "transcribing… 42%". */
export function progressText(status: string, fraction: number): string {
  return `${status} ${Math.floor(Math.min(1, Math.max(0, fraction)) * 100)}%`;
}

/** Messages of the analysis worker and its client. */
export const analysisMessages = {
  /** A request that the caller cancelled. */
  cancelled: "analysis cancelled",
  /** The worker could not be started or stopped with an error of its own. */
  workerFailed: "analysis worker failed",
  /** A message the worker does not understand. */
  badRequest: "unknown analysis request",
} as const;
