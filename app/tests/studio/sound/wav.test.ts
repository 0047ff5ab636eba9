import { writeFileSync } from "node:fs";
import { afterAll, describe, expect, it } from "vitest";
import { encodeWav } from "../../../src/studio/sound/model";
import { installed, scratchFolder, soxInfo } from "./measure";

const sox = installed("sox");
const scratch = scratchFolder();
afterAll(() => scratch.remove());

describe("encodeWav", () => {
  it("writes one channel as the 44-byte header and 16-bit samples, clamping and scaling each sign its own way", () => {
    const bytes = encodeWav([[0, 1, -1, 2]], 22_050);
    const view = new DataView(bytes.buffer);
    const text = (offset: number) => String.fromCharCode(...bytes.subarray(offset, offset + 4));
    expect(bytes.length).toBe(52);
    expect([text(0), text(8), text(12), text(36)]).toEqual(["RIFF", "WAVE", "fmt ", "data"]);
    expect([
      view.getUint32(4, true), view.getUint32(16, true), view.getUint16(20, true), view.getUint16(22, true),
      view.getUint32(24, true), view.getUint32(28, true), view.getUint16(32, true), view.getUint16(34, true),
      view.getUint32(40, true),
    ]).toEqual([44, 16, 1, 1, 22_050, 44_100, 2, 16, 8]);
    expect([0, 1, 2, 3].map((k) => view.getInt16(44 + 2 * k, true))).toEqual([0, 32767, -32768, 32767]);
  });

  it("interleaves channels frame by frame and truncates toward zero", () => {
    const bytes = encodeWav([[0.5, -0.5], [0.25, -0.00001]], 44_100);
    const view = new DataView(bytes.buffer);
    expect([view.getUint16(22, true), view.getUint32(28, true), view.getUint16(32, true)]).toEqual([2, 176_400, 4]);
    expect([0, 1, 2, 3].map((k) => view.getInt16(44 + 2 * k, true))).toEqual([16383, 8191, -16384, 0]);
  });

  it("writes a sample that is not a number as silence", () => {
    const view = new DataView(encodeWav([[Number.NaN]], 8000).buffer);
    expect(view.getInt16(44, true)).toBe(0);
  });

  it.skipIf(!sox)("writes files sox reads with their rate, channels and length", () => {
    const path = scratch.path("two.wav");
    writeFileSync(path, encodeWav([new Float32Array(22_050), new Float32Array(22_050)], 44_100));
    expect(soxInfo(path)).toEqual({ rate: 44_100, channels: 2, seconds: 0.5 });
  });
});
