// What the benchmark uses of the interface's code.

export {
  analyseRecording, analyseSpectrum, autoSa, createAnalysisClient, trackPitch, trackPitchOn, transcribeAudio,
} from "../../app/src/studio/analysis";
export { ragaByName } from "../../app/src/studio/notation";
