// The scale player of the raga reference: a raga's arohanam and avarohanam
// as one clip in the current voice, with a call back as each swara sounds
// and one when the scale has ended. Independent of the block player (their
// sounds replace each other through `play_audio`); it reports no failure.

import { playAudio } from "../../backend";
import { studioContext } from "../frame/context";
import type { CarnaticRaga } from "../notation";
import {
  audioStartLatency, markAudioBusy, offlineRenderingAvailable, renderNotesToWav, scaleClip, scaleNoteSeconds, scaleNotes,
  stopNativeSound,
} from "../sound";

/** Called with each swara's name and index as it sounds, and with ("", −1) once the scale has ended. */
export type ScaleCallback = (name: string, index: number) => void;

const scale: { generation: number; timers: ReturnType<typeof setTimeout>[] } = { generation: 0, timers: [] };

/** Stops the scale player: its sound and its pending call backs. */
export function stopScale(): void {
  scale.generation += 1;
  scale.timers.forEach(clearTimeout);
  scale.timers = [];
  void stopNativeSound();
}

/**
 * Plays a raga's scale over Sa (Hz), one note every `secondsPerNote`, after
 * the start-up lead-in. Settles once the clip has been handed over; stays
 * silent when the platform cannot render, the raga has no known swara, or a
 * step fails. Does nothing before the studio has registered.
 */
export async function playScale(
  raga: CarnaticRaga | undefined,
  sa: number,
  onNote?: ScaleCallback,
  secondsPerNote = scaleNoteSeconds,
): Promise<void> {
  if (studioContext.musicApi === undefined) {
    return;
  }
  stopScale();
  const generation = scale.generation;
  const notes = scaleNotes(raga);
  if (!offlineRenderingAvailable() || notes.length === 0) {
    return;
  }
  const lead = audioStartLatency();
  const clip = scaleClip(notes, sa, lead, secondsPerNote);
  markAudioBusy(clip.total);
  const wav = await renderNotesToWav(clip.notes, clip.total);
  if (wav === null || generation !== scale.generation) {
    return;
  }
  try {
    await playAudio({ bytes: wav });
  } catch {
    return;
  }
  if (generation !== scale.generation || onNote === undefined) {
    return;
  }
  scale.timers = clip.cues.map((cue) =>
    setTimeout(() => {
      if (generation === scale.generation) {
        onNote(cue.name, cue.index);
      }
    }, cue.at * 1000),
  );
}
