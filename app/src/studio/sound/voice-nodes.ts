// The voices on a Web Audio rendering context: the output chain every note
// of a rendering goes through, and the nodes of one note (its waveform or
// oscillator, pitch curve or vibrato, and envelope).

import { pitchCurve } from "./gamaka";
import { modelNote } from "./models";
import type { RandomSource } from "./random";
import type { InstrumentVoice } from "./voices";

/** What a note needs besides its pitch and time. */
export interface NoteOptions {
  /** Play gamaka pitch curves (the `gamakaPlayback` setting). */
  gamakaPlayback: boolean;
  /** Noise of the plucked and blown models. */
  random: RandomSource;
}

/**
 * The input of a voice's output chain on a context, already connected to the
 * context's destination: a low-pass (the voice's cutoff and Q), for a bowed
 * voice three body resonances (275, 550 and 2,400 Hz), then a gain of 0.85.
 * One chain per rendering; every note connects to it.
 */
export function voiceChain(context: BaseAudioContext, voice: InstrumentVoice): AudioNode {
  const lowpass = context.createBiquadFilter();
  lowpass.type = "lowpass";
  lowpass.frequency.value = voice.cutoff;
  lowpass.Q.value = voice.q;
  let last: AudioNode = lowpass;
  if (voice.model === "bowed") {
    for (const [frequency, q, gain] of [[275, 5, 6], [550, 6, 4.5], [2400, 2.5, 3]] as const) {
      const peaking = context.createBiquadFilter();
      peaking.type = "peaking";
      peaking.frequency.value = frequency;
      peaking.Q.value = q;
      peaking.gain.value = gain;
      last.connect(peaking);
      last = peaking;
    }
  }
  const output = context.createGain();
  output.gain.value = 0.85;
  last.connect(output);
  output.connect(context.destination);
  return lowpass;
}

/** Sets a pitch parameter: the curve over the note's written length, or the steady value at its start. */
function setPitch(param: AudioParam, curve: Float32Array | undefined, base: number, start: number, duration: number): void {
  if (curve === undefined) {
    param.setValueAtTime(base, start);
  } else {
    param.setValueCurveAtTime(curve, start, duration);
  }
}

/** Vibrato into a detune parameter (cents), only for voices that have it and notes without a pitch curve. */
function addVibrato(context: BaseAudioContext, voice: InstrumentVoice, detune: AudioParam, start: number, stop: number): void {
  if (voice.vibRate === undefined || voice.vibCents === undefined) {
    return;
  }
  const vibrato = context.createOscillator();
  vibrato.frequency.value = voice.vibRate;
  const depth = context.createGain();
  depth.gain.value = voice.vibCents;
  vibrato.connect(depth);
  depth.connect(detune);
  vibrato.start(start);
  vibrato.stop(stop);
}

/** The sustained envelope of the bowed and blown voices (and the unplucked oscillators) on a gain. */
function sustainedEnvelope(gain: AudioParam, voice: InstrumentVoice, start: number, duration: number, shortestAttack: number): void {
  const attack = Math.max(shortestAttack, Math.min(voice.attack, 0.4 * duration));
  const release = Math.min(voice.release, 0.4 * duration);
  const hold = Math.max(start + attack, start + duration - release);
  gain.setValueAtTime(0.0001, start);
  gain.exponentialRampToValueAtTime(voice.peak, start + attack);
  gain.setValueAtTime(voice.peak, hold);
  gain.exponentialRampToValueAtTime(0.0001, Math.max(hold + 0.005, start + duration));
}

/**
 * Schedules one note of `voice` at `frequency` Hz from `start` for its
 * written `duration` (seconds) into `destination`, bent by the gamaka's
 * pitch curve when it has one (and gamaka playback is on and the note is
 * longer than 0.05 s), else steady with the voice's vibrato. Every voice
 * rings a little past the written length.
 */
export function scheduleNote(
  context: BaseAudioContext,
  destination: AudioNode,
  voice: InstrumentVoice,
  frequency: number,
  start: number,
  duration: number,
  gamaka: string | undefined,
  options: NoteOptions,
): void {
  const envelope = context.createGain();
  envelope.connect(destination);
  if (voice.model === undefined) {
    const oscillator = context.createOscillator();
    oscillator.type = voice.type;
    const curve = pitchCurve(frequency, gamaka, duration, options.gamakaPlayback);
    setPitch(oscillator.frequency, curve, frequency, start, duration);
    oscillator.connect(envelope);
    if (voice.pluck) {
      const attack = Math.max(0.003, Math.min(voice.attack, 0.4 * duration));
      envelope.gain.setValueAtTime(0.0001, start);
      envelope.gain.exponentialRampToValueAtTime(voice.peak, start + attack);
      envelope.gain.exponentialRampToValueAtTime(Math.max(0.0001, 0.04 * voice.peak), start + duration + 0.12);
    } else {
      sustainedEnvelope(envelope.gain, voice, start, duration, 0.003);
    }
    const stop = start + duration + (voice.pluck ? 0.14 : 0.03);
    if (curve === undefined) {
      addVibrato(context, voice, oscillator.detune, start, start + duration + 0.05);
    }
    oscillator.start(start);
    oscillator.stop(stop);
    return;
  }
  const note = modelNote({ ...voice, model: voice.model }, frequency, duration, context.sampleRate, options.random);
  const buffer = context.createBuffer(1, note.samples.length, note.sampleRate);
  buffer.getChannelData(0).set(note.samples);
  const source = context.createBufferSource();
  source.buffer = buffer;
  const curve = pitchCurve(note.rate, gamaka, duration, options.gamakaPlayback);
  setPitch(source.playbackRate, curve, note.rate, start, duration);
  source.connect(envelope);
  if (voice.model === "ks") {
    const attack = Math.max(0.002, Math.min(voice.attack, 0.3 * duration));
    envelope.gain.setValueAtTime(0.0001, start);
    envelope.gain.exponentialRampToValueAtTime(voice.peak, start + attack);
    envelope.gain.exponentialRampToValueAtTime(Math.max(0.0001, 0.03 * voice.peak), start + duration + 0.14);
    source.start(start);
    source.stop(start + duration + 0.16);
    return;
  }
  sustainedEnvelope(envelope.gain, voice, start, duration, 0.01);
  if (curve === undefined) {
    addVibrato(context, voice, source.detune, start, start + duration + 0.05);
  }
  source.start(start);
  source.stop(start + duration + 0.05);
}
