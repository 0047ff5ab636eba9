// The sound engine: instrument voices and gamaka curves, drums and
// konnakkol, clip rendering and WAV encoding, the clip protocol with the
// native audio thread, the tanpura and the drone loop, and live
// accompaniment. The pure parts come from model.ts; the rest needs Web
// Audio, timers or the back end.

export * from "./model";
export { scheduleNote, voiceChain, type NoteOptions } from "./voice-nodes";
export {
  addPercussionLayer, blockClipRate, noteClipRate, offlineRenderingAvailable, renderBlock, renderBlockToWav, renderNotes,
  renderNotesToWav, type BlockRender, type RenderOptions,
} from "./render";
export {
  audioStartLatency, clearAudioBusy, layerWavBytes, markAudioBusy, playKonnakkolLine, playWavBytes, prepareWavHandOver,
  stopNativeSound, type ClipHandOver,
} from "./playback";
export {
  forgetCustomRecording, loadCustomRecording, loadStoredTanpura, recordingClipRate, recordingDroneClip, renderDroneClip,
  storedTanpuraClip, storedTanpuraPath, storedTanpuraRoot, type CustomRecording, type DroneClip,
} from "./drone";
export {
  prepareShrutiClip, shrutiDroneStatus, startShrutiDrone, stopShrutiDrone, watchShrutiDrone, type ShrutiClip,
  type ShrutiDroneStatus,
} from "./shruti-drone";
export { startLiveDrone, startLiveTalaClicks, type BeatCallback, type StopLive } from "./live-audio";
