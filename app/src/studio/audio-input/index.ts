// Audio into the studio: decoding of picked files and resampling of
// recordings to the analyses' 16 kHz mono.

export {
  audioContextConstructor, closeQuietly, decodeAudioFile, decodeBytes, renderTo16kMono, resampleTo16k,
} from "./decode";
