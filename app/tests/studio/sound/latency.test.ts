import { describe, expect, it } from "vitest";
import { createBusyClock } from "../../../src/studio/sound/model";

function clockAt(start: number) {
  let now = start;
  const clock = createBusyClock(() => now);
  return { clock, advance: (seconds: number) => (now += seconds) };
}

describe("the start-up estimate", () => {
  it("answers 2.3 s for an idle output and 0.35 s while a clip plays and for 6 s after", () => {
    const { clock, advance } = clockAt(100);
    expect(clock.audioStartLatency()).toBe(2.3);
    clock.markAudioBusy(10);
    expect(clock.audioStartLatency()).toBe(0.35);
    advance(15.9);
    expect(clock.audioStartLatency()).toBe(0.35);
    advance(0.2);
    expect(clock.audioStartLatency()).toBe(2.3);
  });

  it("after a stop pulls the estimate back to now, so a start within 6 s still counts as warm", () => {
    const { clock, advance } = clockAt(0);
    clock.markAudioBusy(60);
    advance(1);
    clock.clearAudioBusy();
    advance(5.9);
    expect(clock.audioStartLatency()).toBe(0.35);
    advance(0.2);
    expect(clock.audioStartLatency()).toBe(2.3);
  });

  it("counts the output idle before any clip, also in the page's first seconds", () => {
    const { clock } = clockAt(0.5);
    expect(clock.audioStartLatency()).toBe(2.3);
    clock.clearAudioBusy();
    expect(clock.audioStartLatency()).toBe(2.3);
  });

  it("never moves the estimate later on a stop", () => {
    const { clock, advance } = clockAt(0);
    clock.markAudioBusy(1);
    advance(8);
    clock.clearAudioBusy();
    expect(clock.audioStartLatency()).toBe(2.3);
  });
});
