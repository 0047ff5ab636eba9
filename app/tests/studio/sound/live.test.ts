import { describe, expect, it } from "vitest";
import { clickGrid, liveClickTick, liveDroneStrings, liveDroneTick } from "../../../src/studio/sound/model";

/** The beats the ticks of live clicks give over `seconds`, ticking every 200 ms from time 0. */
function beatsOver(angas: number[], bpm: number | undefined, seconds: number) {
  const grid = clickGrid(angas, bpm);
  let next = { at: 0.15, count: 0 };
  const beats = [];
  for (let now = 0; now < seconds; now += 0.2) {
    const tick = liveClickTick(grid, next, now);
    beats.push(...tick.beats);
    next = tick.next;
  }
  return { grid, beats };
}

describe("live tala clicks", () => {
  it("at 120 bpm in Adi tala call back (position, sam, anga start) every 0.5 s and start over at 8", () => {
    const { beats } = beatsOver([4, 2, 2], 120, 4.5);
    expect(beats.slice(0, 9).map((beat) => [beat.position, beat.sam, beat.angaStart])).toEqual([
      [0, true, true], [1, false, false], [2, false, false], [3, false, false], [4, false, true], [5, false, false],
      [6, false, true], [7, false, false], [0, true, true],
    ]);
    beats.forEach((beat, k) => expect(beat.at).toBeCloseTo(0.15 + k * 0.5, 9));
    expect(beats.slice(0, 8).map((beat) => beat.kind)).toEqual([2, 0, 0, 0, 1, 0, 1, 0]);
  });

  it.each([[0, 0.75], [undefined, 0.75], [1000, 0.15], [10, 3]])("clicks at bpm %j every %f s", (bpm, beat) => {
    expect(clickGrid([4, 2, 2], bpm).beat).toBeCloseTo(beat, 9);
  });

  it("counts 8 beats with no anga start for an empty anga list; the sam still plays the sam", () => {
    const { grid, beats } = beatsOver([], 120, 1);
    expect(grid.cycle).toBe(8);
    expect([beats[0]!.position, beats[0]!.sam, beats[0]!.angaStart, beats[0]!.kind]).toEqual([0, true, false, 2]);
    expect(beats.slice(1).every((beat) => beat.kind === 0)).toBe(true);
  });

  it("schedules only up to a second ahead", () => {
    const tick = liveClickTick(clickGrid([4], 60), { at: 0.15, count: 0 }, 0);
    expect(tick.beats.map((beat) => beat.at)).toEqual([0.15]);
    expect(tick.next).toEqual({ at: 1.15, count: 1 });
  });
});

describe("the live drone", () => {
  it("strings Pa (or Ma for Ma1) below Sa, Sa twice and low Sa, with the fine tuning", () => {
    expect(liveDroneStrings(200, "Pa", 0).map((hz) => Number(hz.toFixed(2)))).toEqual([149.83, 200, 200, 100]);
    expect(liveDroneStrings(200, "Ma1", 0)[0]).toBeCloseTo(133.48, 2);
    expect(liveDroneStrings(200, "Pa", 1200)[1]).toBeCloseTo(400, 9);
  });

  it("plucks each string 0.9 s after the last, up to 2.5 s ahead", () => {
    const first = liveDroneTick(0.1, 0, 4);
    expect(first.plucks.map((pluck) => [Number(pluck.at.toFixed(6)), pluck.string])).toEqual([[0.1, 0], [1, 1], [1.9, 2], [2.8, 3]]);
    expect(first.nextRotation).toBeCloseTo(3.7, 9);
    expect(liveDroneTick(first.nextRotation, 0.6, 4).plucks).toEqual([]);
    expect(liveDroneTick(first.nextRotation, 1.3, 4).plucks).toHaveLength(4);
  });
});
