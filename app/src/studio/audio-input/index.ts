// Audio into the studio: decoding of picked files, resampling of recordings
// to the analyses' 16 kHz mono, and the page's one microphone capture.

export {
  audioContextConstructor, closeQuietly, decodeAudioFile, decodeBytes, renderTo16kMono, resampleTo16k,
} from "./decode";
export {
  abortMicCapture, captureBlockFrames, micCaptureRunning, startMicCapture, stopMicCapture, type MicRecording,
} from "./microphone";
export { audioInputTexts } from "./strings";
