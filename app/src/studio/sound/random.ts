// Noise for the synthesis. The plucked and blown voices draw from a generator
// handed to them (by default the platform's), so that tests and benchmarks can
// render the same note twice; the drums and the tanpura use the small seeded
// generator below and sound the same on every rendering.

/** A source of uniform numbers in [0, 1). */
export type RandomSource = () => number;

/** The platform's unseeded generator: every rendering differs slightly. */
export const platformRandom: RandomSource = () => Math.random();

/**
 * The seeded noise of the drums and the tanpura: a 32-bit linear congruential
 * generator started from seed · 2654435761 (1 when that is 0), each draw
 * giving s / 2^31 − 1, a number in [−1, 1).
 */
export function seededNoise(seed: number): () => number {
  let state = Math.imul(seed >>> 0, 2654435761) >>> 0;
  if (state === 0) {
    state = 1;
  }
  return () => {
    state = (Math.imul(1664525, state) + 1013904223) >>> 0;
    return state / 2 ** 31 - 1;
  };
}

/**
 * A small seeded generator of uniform numbers in [0, 1) (mulberry32), for
 * tests and benchmarks that inject the voices' noise.
 */
export function seededRandom(seed: number): RandomSource {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4_294_967_296;
  };
}
