// The sound engine's pure surface: everything that computes sound or timing
// without the page (voices' tables and models, gamaka curves, drums,
// konnakkol, WAV encoding, the note lists of blocks and scales, the tanpura
// and the drone's arithmetic). Pure code elsewhere in the studio imports
// these from here; index.ts adds the parts that need Web Audio or the back end.

export { buildEventTimeline, defaultBpm, tempoBpm, type EventTimeline, type NoteEvent } from "./timeline";
export {
  instrumentIds, instrumentVoices, isInstrumentId, voiceFor, type InstrumentId, type InstrumentVoice,
} from "./voices";
export { gamakaCents, pitchCurve, pitchCurvePoints, shortestBentNote } from "./gamaka";
export { platformRandom, seededNoise, seededRandom, type RandomSource } from "./random";
export {
  allpassCoefficient, allpassDelay, averagerAdvance, dcBlockerDelay, heardPeriod, loopFrequency, onePoleDelay,
  periodWithin,
} from "./tuning";
export {
  bowedStringWave, bowedTuning, fluteTuning, fluteWave, jetPressure, karplusStrongWave, normalisePeak, pluckedTuning,
  settledRate, type BowParams, type BowedTuning, type FluteParams, type LoopTuning,
} from "./waveguides";
export { modelNote, type ModelNote } from "./models";
export {
  clickStroke, khaliStrokes, konnakkolSyllableRules, mridangamStrokes, percussionTonic, splitBol, strokeForSyllable,
  tablaBolRules, tablaStrokeName, tablaStrokes, type MridangamStrokeName, type PercussionStroke, type Stroke,
  type StrokeHit, type StrokeMode, type StrokeNoise, type TablaStrokeName,
} from "./strokes";
export { addModalStroke, renderStroke, softClip, strokeDuration } from "./stroke-synth";
export { percussionEnabled, percussionLayer, type PercussionHit, type PercussionLayer } from "./percussion";
export { konnakkolSampleRate, renderKonnakkolLine, solluSeconds, type KonnakkolClip } from "./konnakkol";
export { encodeWav } from "./wav";
export { createBusyClock, idleStartLatency, warmFor, warmStartLatency, type BusyClock } from "./latency";
export {
  connectStudio, currentVoice, defaultPlaybackSettings, disconnectStudio, playbackSettings, studioRegistered,
  type PlaybackSettings,
} from "./link";
export {
  blockClip, blockTail, defaultSa, noteHighlightTimes, scaleClip, scaleNoteSeconds, scaleNotes, scaleTail, wavExportClip,
  wavExportStart, type BlockClip, type BlockClipOptions, type HighlightTime, type ScaleClip, type ScaleNote,
  type ScheduledNote,
} from "./schedule";
export {
  clipPluckSpacing, crossfadeSamples, droneCrossfade, dronePluckTimes, dronePreset, dronePresets, droneStrings,
  fadeClipEnds, pluckString, recordingRate, type DronePreset,
} from "./tanpura";
export { droneClickTimes, droneClipSamples, droneSampleRate, type DroneClipRequest } from "./drone-clip";
export {
  droneClipLength, droneClipSeconds, droneLoopInterval, dronePitch, nearestShrutiChoice, shrutiChoiceOf, shrutiPitches,
  shrutiReferences, shrutiSettingsToSave, shrutiStateFrom, type DroneVoice, type ShrutiPitch, type ShrutiSettings,
  type ShrutiState,
} from "./shruti";
export {
  clickGrid, liveClickLookahead, liveClickTick, liveDroneLookahead, liveDroneStrings, liveDroneTick, livePluckSpacing,
  type ClickGrid, type LiveBeat,
} from "./live";
export { angaStarts, cycleBeats } from "./angas";
export { soundTexts } from "./strings";
