// One analysis of a recording that several tools share: its pitch track,
// its Sa by the automatic rule, and when asked the raga it suggests.

import { trackPitchOn, type PitchTrack } from "./pitch";
import { noProgress, stepProgress, type Progress } from "./progress";
import { guessRaga, type RagaGuess } from "./raga";
import { analyseSpectrum } from "./spectrum";
import { analysisRate } from "./stft";
import { autoSa } from "./tonic";

/** What to find in a recording besides its pitch track. */
export interface RecordingOptions {
  /** The Sa the user chose in Hz; 0 or less to estimate it. */
  sa: number;
  /** True to guess the raga too. */
  raga: boolean;
}

/** The analysis of one recording. */
export interface RecordingAnalysis {
  /** The melody's pitch track. */
  track: PitchTrack;
  /** Sa in Hz by the automatic rule: the chosen one, else estimated; never 0. */
  sa: number;
  /** The raga guess when one was asked for and enough was sung; else null. */
  raga: RagaGuess | null;
}

/** Pitch track, Sa and (when asked) raga of 16 kHz mono samples, from one spectrum. */
export function analyseRecording(
  samples: Float32Array,
  options: RecordingOptions,
  progress: Progress = noProgress,
): RecordingAnalysis {
  const spectrum = analyseSpectrum(samples, analysisRate, stepProgress(progress, 0, 0.45));
  const track = trackPitchOn(spectrum, stepProgress(progress, 0.45, 0.95));
  const sa = autoSa(options.sa, spectrum, track);
  const raga = options.raga ? guessRaga(track.f0, sa) : null;
  progress(1);
  return { track, sa, raga };
}
