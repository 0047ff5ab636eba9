import { afterAll, describe, expect, it } from "vitest";
import { parseNotationBlock, type NotationKonnakkol } from "../../../src/studio/notation";
import { encodeWav, renderKonnakkolLine, solluSeconds } from "../../../src/studio/sound/model";
import { installed, peakOf, scratchFolder, soxInfo, strokeOnsets } from "./measure";
import { writeFileSync } from "node:fs";

const line = (text: string) => {
  const parsed = parseNotationBlock(text);
  return { meta: parsed.meta, line: parsed.items.find((item): item is NotationKonnakkol => item.kind === "konnakkol")! };
};
const scratch = scratchFolder();
afterAll(() => scratch.remove());

describe("solluSeconds", () => {
  it.each([
    ["tempo: 60", undefined, 0.25], ["tempo: 60\ngati: 3", undefined, 1 / 3], ["tempo: 60\ngati: 3", 5, 0.2],
    ["", undefined, 0.3], ["tempo: fast", undefined, 0.3], ["tempo: 1000", undefined, 60 / 400 / 4], ["tempo: 90.5 bpm", undefined, 60 / 90.5 / 4],
  ])("with %j and line gati %j is %f", (header, gati, seconds) => {
    expect(solluSeconds(parseNotationBlock(`${header}\nS`).meta, gati)).toBeCloseTo(seconds, 9);
  });
});

describe("a konnakkol line", () => {
  it("strikes each spoken sollu at its pulse after the lead, holds and rests taking their time", () => {
    const { meta, line: ko } = line("tempo: 60\nKo: Ta Ki - Ta2 Dhi");
    const clip = renderKonnakkolLine(ko.sollus, meta, ko.gati, 0.35)!;
    expect(clip.total).toBeCloseTo(0.35 + 6 * 0.25 + 0.6, 9);
    expect(clip.samples).toHaveLength(Math.ceil(clip.total * 44_100));
    const expected = [0.35, 0.6, 1.1, 1.6];
    const onsets = strokeOnsets(clip.samples, 44_100);
    expect(onsets).toHaveLength(expected.length);
    onsets.forEach((onset, k) => expect(Math.abs(onset - expected[k]!)).toBeLessThan(0.005));
    expect(peakOf(clip.samples)).toEqual({ peak: expect.closeTo(0.95, 3), nan: false });
  });

  it("follows the line's own gati", () => {
    const { meta, line: ko } = line("tempo: 60\nKo(3): Ta Ki Ta");
    expect(renderKonnakkolLine(ko.sollus, meta, ko.gati, 0)!.total).toBeCloseTo(1 + 0.6, 9);
  });

  it("plays nothing for a line of rests and bars", () => {
    const { meta, line: ko } = line("Ko: - - | - ||");
    expect(renderKonnakkolLine(ko.sollus, meta, ko.gati, 0.35)).toBeUndefined();
  });

  it("varies the noise with the position, so a repeated sollu is not an exact copy", () => {
    const { meta, line: ko } = line("tempo: 60\nKo: ta ta");
    const clip = renderKonnakkolLine(ko.sollus, meta, ko.gati, 0)!;
    const first = clip.samples.subarray(0, 5000);
    const second = clip.samples.subarray(11_025, 16_025);
    expect(first).not.toEqual(second);
  });

  it.skipIf(!installed("sox"))("encodes to a WAV sox reads at its length", () => {
    const { meta, line: ko } = line("tempo: 80\nKo: Ta Ka Dhi Mi");
    const clip = renderKonnakkolLine(ko.sollus, meta, ko.gati, 2.3)!;
    const path = scratch.path("ko.wav");
    writeFileSync(path, encodeWav([clip.samples], 44_100));
    expect(soxInfo(path)?.seconds).toBeCloseTo(clip.total, 4);
  });
});
