// The estimate of how long the native audio output takes to start a clip.
// The back end never says when sound starts, so the studio keeps one shared
// guess: a clip handed over while the output has been idle starts about
// 2.3 s later, one handed over while it is warm (within 6 s after the last
// clip was due to end) about 0.35 s later. Every clip puts that much silence
// before its first note, and visual timing adds the same lead.

/** Start-up delay after an idle output, seconds. */
export const idleStartLatency = 2.3;
/** Start-up delay while the output is warm, seconds. */
export const warmStartLatency = 0.35;
/** The output stays warm this long after the last clip's end, seconds. */
export const warmFor = 6;

/** The three operations on the shared start-up estimate. */
export interface BusyClock {
  /** 0.35 while the output is warm, else 2.3 (seconds). */
  audioStartLatency(): number;
  /** A clip of this many seconds was just handed over: sound is expected until now + seconds. */
  markAudioBusy(seconds: number): void;
  /** The user stopped playback: expect nothing after now (never moves the estimate later). */
  clearAudioBusy(): void;
}

/** The start-up estimate on a clock of seconds (the page's monotonic clock in the page). */
export function createBusyClock(now: () => number): BusyClock {
  // Nothing has sounded yet: idle from the start, also in the first seconds
  // of a clock that starts with the page.
  let busyUntil = Number.NEGATIVE_INFINITY;
  return {
    audioStartLatency: () => (now() < busyUntil + warmFor ? warmStartLatency : idleStartLatency),
    markAudioBusy: (seconds) => {
      busyUntil = now() + seconds;
    },
    clearAudioBusy: () => {
      busyUntil = Math.min(busyUntil, now());
    },
  };
}
