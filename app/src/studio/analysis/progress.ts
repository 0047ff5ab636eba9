// How long analyses report how far they are.

/** Told the share of the work done so far, 0..1, now and then during a long analysis. */
export type Progress = (fraction: number) => void;

/** A progress report that ignores every call. */
export const noProgress: Progress = () => undefined;

/**
 * The progress of one step of several: the step's own 0..1 mapped into
 * `from`..`to` of the whole.
 */
export function stepProgress(progress: Progress, from: number, to: number): Progress {
  return (fraction) => progress(from + (to - from) * Math.min(1, Math.max(0, fraction)));
}
