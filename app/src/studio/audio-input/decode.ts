// Audio files and recordings turned into the analyses' input: 16 kHz mono
// samples. The web view decodes the file's bytes (read in the page, never by
// the back end); its offline renderer down-mixes and converts the rate.
// Where the page has no offline renderer the band-limited converter of the
// analyses stands in.

import { analysisRate, downmixToMono, resampleBandLimited, resampledLength } from "../analysis";

type AudioContextConstructor = new () => AudioContext;

/** The page's audio context constructor, the vendor-prefixed one included, or undefined. */
export function audioContextConstructor(): AudioContextConstructor | undefined {
  const scope = globalThis as unknown as { AudioContext?: AudioContextConstructor; webkitAudioContext?: AudioContextConstructor };
  return scope.AudioContext ?? scope.webkitAudioContext;
}

function offlineRenderer(): typeof OfflineAudioContext | undefined {
  return typeof OfflineAudioContext === "function" ? OfflineAudioContext : undefined;
}

/** Closes a context; a failure while closing changes nothing for the caller. */
export async function closeQuietly(context: BaseAudioContext | undefined): Promise<void> {
  if (context instanceof AudioContext) {
    await context.close().catch(() => undefined);
  }
}

async function renderMono(source: AudioBuffer, frames: number): Promise<Float32Array> {
  const Offline = offlineRenderer();
  if (Offline === undefined) {
    const channels = Array.from({ length: source.numberOfChannels }, (_, index) => source.getChannelData(index));
    return resampleBandLimited(downmixToMono(channels), source.sampleRate, analysisRate);
  }
  const context = new Offline(1, frames, analysisRate);
  const player = context.createBufferSource();
  player.buffer = source;
  player.connect(context.destination);
  player.start(0);
  return (await context.startRendering()).getChannelData(0);
}

/** A decoded buffer down-mixed (the mean of its channels) and converted to 16 kHz. */
export function renderTo16kMono(decoded: AudioBuffer): Promise<Float32Array> {
  return renderMono(decoded, Math.max(1, Math.ceil(decoded.duration * analysisRate)));
}

/** Mono samples at `rate` converted to 16 kHz; the same array when the rate already is 16 kHz. */
export async function resampleTo16k(samples: Float32Array, rate: number): Promise<Float32Array> {
  if (rate === analysisRate) {
    return samples;
  }
  if (offlineRenderer() === undefined) {
    return resampleBandLimited(samples, rate, analysisRate);
  }
  const buffer = new AudioBuffer({ numberOfChannels: 1, length: Math.max(1, samples.length), sampleRate: rate });
  buffer.getChannelData(0).set(samples);
  return renderMono(buffer, resampledLength(samples.length, rate, analysisRate));
}

/** Decodes audio bytes with a context; the bytes' buffer is handed to the decoder. */
export function decodeBytes(context: BaseAudioContext, bytes: ArrayBuffer): Promise<AudioBuffer> {
  return context.decodeAudioData(bytes);
}

/**
 * A picked file decoded and turned into 16 kHz mono samples, or null when
 * the page has no audio context or the file cannot be decoded (an unknown
 * codec or container) or rendered. The context is closed in every case.
 */
export async function decodeAudioFile(file: Blob): Promise<Float32Array | null> {
  const Context = audioContextConstructor();
  if (Context === undefined) {
    return null;
  }
  let context: AudioContext | undefined;
  try {
    context = new Context();
    const decoded = await decodeBytes(context, await file.arrayBuffer());
    return await renderTo16kMono(decoded);
  } catch {
    return null;
  } finally {
    await closeQuietly(context);
  }
}
