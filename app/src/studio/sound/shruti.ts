// The shruti box's arithmetic: its 37 Sa choices, the references, the pitch
// a drone plays at, how long its clip is and how often the loop sends the
// next copy, and which settings it saves. Pure; the dialog comes with the
// studio's frame.

import { cycleBeats } from "./angas";
import { droneCrossfade } from "./tanpura";

/** One Sa choice: the frequency, its text with two decimals, and the note's name with its octave. */
export interface ShrutiPitch {
  hz: number;
  text: string;
  name: string;
}

const pitchClassNames = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"] as const;

/** The 37 Sa choices from C2 (65.41 Hz) to C5 (523.25 Hz), always with A = 440 Hz. */
export const shrutiPitches: readonly ShrutiPitch[] = Array.from({ length: 37 }, (_, index) => {
  const steps = index - 33;
  const hz = 440 * 2 ** (steps / 12);
  const midi = 69 + steps;
  return { hz, text: hz.toFixed(2), name: `${pitchClassNames[midi % 12]}${Math.floor(midi / 12) - 1}` };
});

/** The reference pitches of A the shruti box offers, in its order, Hz. */
export const shrutiReferences = [440, 432, 442] as const;

/** The pitch a drone plays at for a Sa chosen from the list (A = 440) under another reference. */
export function dronePitch(sa: number, reference: number): number {
  return sa * (reference / 440);
}

/** The Sa choice whose frequency lies within 0.5 Hz of a Sa, if any. */
export function shrutiChoiceOf(sa: number): ShrutiPitch | undefined {
  return shrutiPitches.find((pitch) => Math.abs(pitch.hz - sa) <= 0.5);
}

/** The Sa choice nearest a frequency, the first of equals. */
export function nearestShrutiChoice(hz: number): ShrutiPitch {
  let best = shrutiPitches[0]!;
  for (const pitch of shrutiPitches) {
    if (Math.abs(pitch.hz - hz) < Math.abs(best.hz - hz)) {
      best = pitch;
    }
  }
  return best;
}

/** Length of a drone clip without a metronome, seconds. */
export const droneClipSeconds = 180;

/**
 * The length of a synthesised drone clip, seconds: 180 without a metronome;
 * with one, the whole number of tala cycles closest to 180 s (at least one)
 * plus the 2.5-s crossfade, so that the copies of the loop, each sent
 * 2.5 s before the last ends, start a whole number of cycles apart and the
 * clicks stay on the tala's beats across every seam.
 */
export function droneClipLength(angas: readonly number[] | undefined, bpm: number | undefined): number {
  const beats = cycleBeats(angas ?? []);
  if (beats <= 0 || bpm === undefined || !(bpm > 0)) {
    return droneClipSeconds;
  }
  const cycle = (beats * 60) / bpm;
  return Math.max(1, Math.round(droneClipSeconds / cycle)) * cycle + droneCrossfade;
}

/** Seconds between the copies of a looped clip: each starts 2.5 s before the one before ends, inside its fade (at least 1 s apart). */
export function droneLoopInterval(seconds: number): number {
  return Math.max(1, seconds - droneCrossfade);
}

/** The settings the shruti box keeps, as the studio's settings record names them. */
export interface ShrutiSettings {
  defaultSa: number;
  droneFirstSwara: string;
  droneFineCents: number;
  shrutiVolume: number;
  shrutiDurMin: number;
  shrutiTala: string;
  shrutiBpm: number;
  shrutiRef: number;
  shrutiPreset: string;
  droneVoice: string;
  droneSamplePath: string;
  droneSampleRootHz: number;
}

/** The voice that plays the drone. */
export type DroneVoice = "synth" | "sample" | "custom";

/** The shruti box's state while its dialog is open. */
export interface ShrutiState {
  /** Sa, Hz, from the list (A = 440). */
  sa: number;
  /** The Sa the dialog opened with: `defaultSa` is saved only when the user changed it. */
  openedSa: number;
  cents: number;
  volume: number;
  /** Minutes; 0 plays until stopped. */
  minutes: number;
  /** Metronome tala; "" for none. */
  tala: string;
  bpm: number;
  reference: number;
  preset: string;
  voice: DroneVoice;
  customPath: string;
  customRootHz: number;
}

/** The shruti box's state from the settings: Sa 261.63 and reference 440 when unset, "Pa", "synth" for anything unknown. */
export function shrutiStateFrom(settings: Partial<ShrutiSettings>): ShrutiState {
  const sa = settings.defaultSa !== undefined && settings.defaultSa > 0 ? settings.defaultSa : 261.63;
  const voice = settings.droneVoice === "sample" || settings.droneVoice === "custom" ? settings.droneVoice : "synth";
  return {
    sa,
    openedSa: sa,
    cents: settings.droneFineCents ?? 0,
    volume: settings.shrutiVolume ?? 0.8,
    minutes: settings.shrutiDurMin ?? 15,
    tala: settings.shrutiTala ?? "",
    bpm: settings.shrutiBpm ?? 72,
    reference: settings.shrutiRef !== undefined && settings.shrutiRef > 0 ? settings.shrutiRef : 440,
    preset: settings.shrutiPreset !== undefined && settings.shrutiPreset !== "" ? settings.shrutiPreset : "Pa",
    voice,
    customPath: settings.droneSamplePath ?? "",
    customRootHz: settings.droneSampleRootHz !== undefined && settings.droneSampleRootHz > 0 ? settings.droneSampleRootHz : 261.63,
  };
}

/**
 * The settings the shruti box saves (on start and on close). `defaultSa` is
 * also the Sa of new transcriptions, so it is included only when the user
 * changed the Sa in the dialog: opening and closing the box leaves it alone.
 */
export function shrutiSettingsToSave(state: ShrutiState): Partial<ShrutiSettings> {
  const saved: Partial<ShrutiSettings> = {
    droneFirstSwara: state.preset === "Ma1" ? "Ma1" : "Pa",
    droneFineCents: state.cents,
    shrutiVolume: state.volume,
    shrutiDurMin: state.minutes,
    shrutiTala: state.tala,
    shrutiBpm: state.bpm,
    shrutiRef: state.reference,
    shrutiPreset: state.preset,
    droneVoice: state.voice,
    droneSamplePath: state.customPath,
    droneSampleRootHz: state.customRootHz,
  };
  if (state.sa !== state.openedSa) {
    saved.defaultSa = state.sa;
  }
  return saved;
}
