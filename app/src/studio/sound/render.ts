// Offline rendering of clips with Web Audio: a list of notes in the current
// voice (22,050 Hz, the tools and the WAV export), a block with its drum
// layer (44,100 Hz, block playback), and the drum layer itself.

import type { NotationMeta } from "../notation";
import { currentVoice, playbackSettings } from "./link";
import { percussionEnabled, percussionLayer } from "./percussion";
import { platformRandom, type RandomSource } from "./random";
import type { ScheduledNote } from "./schedule";
import { renderStroke } from "./stroke-synth";
import { scheduleNote, voiceChain } from "./voice-nodes";
import type { InstrumentVoice } from "./voices";
import { encodeWav } from "./wav";

/** Sample rate of the tools' note clips and the WAV export, Hz. */
export const noteClipRate = 22_050;
/** Sample rate of block playback, Hz. */
export const blockClipRate = 44_100;

/** Choices a rendering may override; by default the current settings and the platform's noise. */
export interface RenderOptions {
  voice?: InstrumentVoice;
  gamakaPlayback?: boolean;
  random?: RandomSource;
}

/** True when the platform can render audio offline. */
export function offlineRenderingAvailable(): boolean {
  return typeof OfflineAudioContext === "function";
}

/** Schedules the notes into a context through one voice chain; a note with a `vol` other than 1 passes through its own gain first. */
function scheduleNotes(context: OfflineAudioContext, notes: readonly ScheduledNote[], options: RenderOptions): void {
  const voice = options.voice ?? currentVoice();
  const noteOptions = {
    gamakaPlayback: options.gamakaPlayback ?? playbackSettings().gamakaPlayback,
    random: options.random ?? platformRandom,
  };
  const chain = voiceChain(context, voice);
  for (const note of notes) {
    let destination: AudioNode = chain;
    if (note.vol !== undefined && note.vol !== 1) {
      const gain = context.createGain();
      gain.gain.value = note.vol;
      gain.connect(chain);
      destination = gain;
    }
    scheduleNote(context, destination, voice, note.freq, note.at, note.dur, note.gamaka, noteOptions);
  }
}

/**
 * Renders notes for `total` seconds (at least one frame) at 22,050 Hz mono.
 * Notes that ring past the end are cut off; callers leave their own tail.
 */
export async function renderNotes(notes: readonly ScheduledNote[], total: number, options: RenderOptions = {}): Promise<Float32Array> {
  const context = new OfflineAudioContext(1, Math.max(1, Math.ceil(total * noteClipRate)), noteClipRate);
  scheduleNotes(context, notes, options);
  return (await context.startRendering()).getChannelData(0);
}

/** The notes as a WAV clip at 22,050 Hz; null when the platform cannot render offline or the rendering fails. */
export async function renderNotesToWav(
  notes: readonly ScheduledNote[],
  total: number,
  options: RenderOptions = {},
): Promise<Uint8Array | null> {
  if (!offlineRenderingAvailable()) {
    return null;
  }
  try {
    return encodeWav([await renderNotes(notes, total, options)], noteClipRate);
  } catch {
    return null;
  }
}

/**
 * Schedules a block's drum layer into a context from `start` to `end`
 * seconds at `spb` seconds a beat: each distinct stroke rendered once at the
 * context's rate and played at each of its times through the layer's gain.
 */
export function addPercussionLayer(
  context: BaseAudioContext,
  meta: NotationMeta,
  spb: number,
  start: number,
  end: number,
  sampleRate: number,
): void {
  const layer = percussionLayer(meta, spb, start, end);
  const gain = context.createGain();
  gain.gain.value = layer.gain;
  gain.connect(context.destination);
  const buffers = new Map<string, AudioBuffer>();
  for (const hit of layer.hits) {
    let buffer = buffers.get(hit.key);
    if (buffer === undefined) {
      const samples = renderStroke(sampleRate, hit.stroke, layer.tonic, hit.peak, hit.seed);
      buffer = context.createBuffer(1, samples.length, sampleRate);
      buffer.getChannelData(0).set(samples);
      buffers.set(hit.key, buffer);
    }
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(gain);
    source.start(hit.at);
  }
}

/** A block laid out for playback, as `blockClip` gives it, with what the drum layer needs. */
export interface BlockRender {
  notes: readonly ScheduledNote[];
  /** Seconds per beat. */
  spb: number;
  /** Where the first beat falls, seconds. */
  lead: number;
  /** Clip length, seconds. */
  total: number;
  /** The block's header: its `percussion` switches the drum layer on. */
  meta: NotationMeta;
}

/**
 * Renders a block for playback at 44,100 Hz mono: its notes in the voice and,
 * when its header switches percussion on, the drum layer under them from the
 * lead to the end of the clip. Throws when the rendering fails.
 */
export async function renderBlock(block: BlockRender, options: RenderOptions = {}): Promise<Float32Array> {
  const context = new OfflineAudioContext(1, Math.max(1, Math.ceil(block.total * blockClipRate)), blockClipRate);
  scheduleNotes(context, block.notes, options);
  if (percussionEnabled(block.meta)) {
    addPercussionLayer(context, block.meta, block.spb, block.lead, block.total, blockClipRate);
  }
  return (await context.startRendering()).getChannelData(0);
}

/** `renderBlock` encoded as a WAV clip at 44,100 Hz. Throws when the rendering fails. */
export async function renderBlockToWav(block: BlockRender, options: RenderOptions = {}): Promise<Uint8Array> {
  return encodeWav([await renderBlock(block, options)], blockClipRate);
}
