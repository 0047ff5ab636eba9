import { describe, expect, it } from "vitest";
import { detectOnsets } from "../../../src/studio/analysis";
import { talaChoices } from "../../../src/studio/kanakku/model";
import {
  addTalaClicks, callResponseClip, countInClip, recitePlan, scoreRecitation, trainerBpm, trainerConfig, trainerPhrase,
  trainerRate, type TrainerMode,
} from "../../../src/studio/konnakkol-trainer/model";

const tala = (key: string) => talaChoices().find((choice) => choice.key === key)!;
const tonic = 130.8;

// A spoken syllable: a 330 Hz tone with a few harmonics, dying away within about 60 ms.
function addSyllable(buffer: Float32Array, at: number): void {
  const start = Math.round(at * trainerRate);
  for (let j = 0; j < 0.08 * trainerRate && start + j < buffer.length; j += 1) {
    const t = j / trainerRate;
    const tone = Math.sin(2 * Math.PI * 330 * t) + 0.5 * Math.sin(2 * Math.PI * 660 * t) + 0.3 * Math.sin(2 * Math.PI * 990 * t);
    buffer[start + j]! += 0.3 * tone * Math.exp(-t / 0.015);
  }
}

describe("the trainer's phrase and settings", () => {
  it.each([
    ["syllabary", "adi", 4, 32, "Tha ka dhi mi Tha ka dhi mi"],
    ["syllabary", "rupaka", 3, 18, "Tha ki ta Tha ki ta"],
    ["sarvalaghu", "adi", 4, 32, "Tha ka dhi mi tha ka jho nu Tha ka"],
    ["mora", "adi", 4, 32, "Tha dhi gi na thom tha dhi gi na thom - Tha"],
    ["series", "adi", 4, 32, "Tha ka dhi mi tha dhi gi na thom - Tha dhi"],
  ] as const)("%s in %s, gati %i: %i tokens beginning %s", (mode, key, gati, count, start) => {
    const tokens = trainerPhrase(mode, tala(key).angas.reduce((a, b) => a + b, 0), gati);
    expect(tokens).toHaveLength(count);
    expect(tokens.join(" ").startsWith(start)).toBe(true);
  });

  it("ends sarvalaghu with the shorter group that fills the cycle", () => {
    expect(trainerPhrase("sarvalaghu", 6, 5).slice(24).join(" ")).toBe("Tha ka dhi mi tha ka");
  });

  it.each(["mora", "series"] as const)("falls back to the syllabary ladder when no %s fits", (mode: TrainerMode) => {
    expect(trainerPhrase(mode, 2, 4).join(" ")).toBe("Tha ka dhi mi Tha ka dhi mi");
  });

  it("reads the tempo as a whole number within 40..160, 70 when none", () => {
    expect(["300", "10", "abc", "90.7", ""].map(trainerBpm)).toEqual([160, 40, 70, 90, 70]);
    expect(trainerConfig(tala("adi"), 4, "70", 3, "syllabary").step).toBeCloseTo(0.2143, 4);
  });
});

describe("the trainer's clips", () => {
  it("clicks every beat, the sam loudest and an anga's first beat next", () => {
    const buffer = new Float32Array(5 * trainerRate);
    addTalaClicks(buffer, 0.25, 4, 0.5, [4, 2, 2], tonic, 0.5);
    const onsets = detectOnsets(buffer, trainerRate);
    expect(onsets).toHaveLength(8);
    onsets.forEach((time, beat) => expect(Math.abs(time - (0.25 + 0.5 * beat))).toBeLessThan(0.02));
    const peak = (beat: number) => {
      const from = Math.round((0.25 + 0.5 * beat) * trainerRate);
      return buffer.subarray(from, from + 0.1 * trainerRate).reduce((best, x) => Math.max(best, Math.abs(x)), 0);
    };
    expect(peak(0)).toBeGreaterThan(peak(4));
    expect(peak(4)).toBeGreaterThan(peak(1));
  });

  it("plays call and response after the lead-in, each syllabary round twice as fast", () => {
    const config = trainerConfig(tala("adi"), 4, "70", 3, "syllabary");
    const clip = callResponseClip(config, tonic, 0.35);
    // 0.35 + 0.4 s, then rounds of 2 · 32 pulses at 1, 2 and 4 times the speed, then a second to spare.
    expect(clip.seconds).toBeCloseTo(0.75 + 64 * config.step * 1.75 + 1, 6);
    expect(clip.samples.length).toBe(Math.ceil(clip.seconds * trainerRate));
    const first = clip.samples.findIndex((x) => x !== 0);
    expect(first / trainerRate).toBeCloseTo(0.75, 2);
    // Rounds of 2 · 32 pulses at 1, 2 and 4 times the speed: each starts where the one before ends.
    const onsets = detectOnsets(clip.samples, trainerRate);
    for (const start of [0.75, 0.75 + 64 * config.step, 0.75 + 96 * config.step]) {
      expect(Math.min(...onsets.map((time) => Math.abs(time - start)))).toBeLessThan(0.02);
    }
  });
});

describe("scoring a recitation", () => {
  const config = trainerConfig(tala("adi"), 4, "70", 3, "syllabary");
  // A cold output: the count-in waits 2.3 s behind its lead-in.
  const plan = recitePlan(config, 2.3);

  // What the microphone hears: the count-in's clicks, then a syllable at each pulse after the count-in, moved by `late`.
  function recording(late: (pulse: number) => number): Float32Array {
    const heard = new Float32Array(Math.ceil(plan.wait * trainerRate));
    heard.set(countInClip(config, plan, tonic).samples);
    const come = plan.lead + 0.05 + plan.countIn;
    config.tokens.forEach((_, pulse) => addSyllable(heard, come + pulse * config.step + late(pulse)));
    return heard;
  }

  it.each([
    ["on time", () => 0],
    ["0.2 s late throughout", () => 0.2],
  ])("scores a recitation %s all on the grid; the count-in's clicks are not syllables", (_name, late) => {
    const { score, expected } = scoreRecitation(recording(late), trainerRate, config, plan);
    expect(expected).toBe(32);
    expect(score).toMatchObject({ matched: 32, missed: 0, extra: 0 });
    expect(score.perPulse.every((state) => state === "ok")).toBe(true);
    expect(score.meanAbsMs).toBeLessThan(15);
  });

  it("counts from the count-in's hand-over: a count-in handed over late has no click among the syllables", () => {
    // The page took 0.8 s to render and hand over the count-in after the recording began (a busy machine): the
    // student hears it, and recites, that much later in the recording; the last click would pass for a syllable.
    const heard = new Float32Array(Math.ceil((plan.wait + 0.8) * trainerRate));
    heard.set(recording(() => 0), Math.round(0.8 * trainerRate));
    const { score } = scoreRecitation(heard, trainerRate, config, { ...plan, handOver: 0.8 });
    expect(score).toMatchObject({ matched: 32, missed: 0, extra: 0 });
  });

  it("marks a recitation that drags: its last pulses late or missed", () => {
    const { score } = scoreRecitation(recording((pulse) => pulse * 0.012), trainerRate, config, plan);
    expect(score.perPulse[0]).toBe("ok");
    expect(score.perPulse.slice(-4).every((state) => state !== "ok")).toBe(true);
    expect(score.matched).toBeLessThan(32);
  });

  it("counts the clicks as syllables when the window leaves out the lead-in", () => {
    const { score } = scoreRecitation(recording(() => 0), trainerRate, config, { ...plan, lead: 0 });
    expect(score.perPulse.every((state) => state === "ok")).toBe(false);
  });

  it("misses every pulse of a recording too short to have onsets", () => {
    const { score } = scoreRecitation(new Float32Array(1535), trainerRate, config, plan);
    expect(score).toMatchObject({ matched: 0, missed: 32, extra: 0 });
  });
});
