// A tala's angas as beat positions, shared by the drum layer, the drone's
// metronome and the live clicks.

/** The beat positions at which each anga of a cycle begins: 0 and the running sums (none for no angas). */
export function angaStarts(angas: readonly number[]): Set<number> {
  const starts = new Set<number>();
  let running = 0;
  for (const length of angas) {
    starts.add(running);
    running += length;
  }
  return starts;
}

/** Beats in one cycle of the angas. */
export function cycleBeats(angas: readonly number[]): number {
  return angas.reduce((sum, length) => sum + length, 0);
}
