// The analysis core: spectra, pitch tracking, tonic, tempo and raga
// estimation, transcription into notation, pitch and timing scoring, and the
// rhythm arithmetic of the practice tools; and the worker that runs the long
// analyses off the page's thread. Pure: the one browser object used, the
// Worker, is reached through the global scope.

export { fftInPlace } from "./fft";
export { downmixToMono, resampleBandLimited, resampledLength } from "./resample";
export {
  analysisRate, analysisWindow, binCount, floorQuantile, frameCount, frameSize, hopSeconds, hopSize, magnitudeAtHz,
  spectralFloor, stftMagnitudes, type MagnitudeFrames,
} from "./stft";
export { noProgress, stepProgress, type Progress } from "./progress";
export { analyseSpectrum, whitenInto, type Spectrum } from "./spectrum";
export {
  harmonicCount, harmonicSalience, harmonicWeights, salienceBinCount, salienceBinHz, saliencePeaks,
  type SaliencePeak,
} from "./salience";
export { otsuThreshold } from "./otsu";
export { candidatesPerFrame, clearFrames, minimumTrackFrames, trackPitch, trackPitchOn, type PitchTrack } from "./pitch";
export {
  autoSa, dominantPitchMedian, estimateTonic, estimateTonicOn, fallbackSa, isSungHz, tonicFromPitchTrack,
} from "./tonic";
export { estimateTempo, estimateTempoOn } from "./tempo";
export { guessRaga, pitchClassOf, semitoneAboveSa, type RagaGuess } from "./raga";
export { chromaticSwaraNames, octaveMark, snapToScale, swaraForSemitone, type SnappedSemitone } from "./swaras";
export {
  addBarLines, clampTempo, defaultTempo, medianFilterNullable, swarasFromPitchTrack, transcribeAudio,
  type PitchSegment, type TranscriptionRequest, type TranscriptionResult,
} from "./transcribe";
export { analyseRecording, type RecordingAnalysis, type RecordingOptions } from "./recording";
export {
  mergeRepeats, pitchClassDistance, pitchSequence, scorePitchSequence, swaraWithOctaveDots, type PitchScore,
  type PitchScoreEntry,
} from "./scoring";
export { blockSections, leadSectionLabel, referenceSemitones, type PracticeSection } from "./reference";
export { detectPitchAutocorr } from "./autocorr";
export { varisaiScale, varisaiText, type VarisaiOptions, type VarisaiScale } from "./varisai";
export {
  capitaliseFirst, konnakkolLines, moraOptions, moraSyllables, partitionSyllables, partitionsOf, restToken, restTokens,
  seriesOptions, seriesSyllables, solkattuSyllables, solkattuTable, type MoraOption, type SeriesOption,
} from "./rhythm";
export { detectOnsets } from "./onsets";
export { scoreTiming, type TimingScore } from "./timing";
export { analysisMessages, progressText, transcriptionTexts } from "./strings";
export {
  progressStep, readReplyMessage, readRequestMessage, type AnalyseJob, type AnalysisDoneMessage, type AnalysisFailedMessage,
  type AnalysisJob, type AnalysisProgressMessage, type AnalysisReplyMessage, type AnalysisRequestMessage,
  type AnalysisResults, type TranscribeJob,
} from "./protocol";
export { handleAnalysisMessage, type ReplyPort } from "./worker";
export {
  cancelledError, createAnalysisClient, ownSamples, startBrowserWorker, workerScriptName, type AnalysisCallOptions,
  type AnalysisClient, type CancelSignal, type WorkerPort,
} from "./client";
