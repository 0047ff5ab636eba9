import { describe, expect, it } from "vitest";
import { FRAMES, ROOT_HZ, SAMPLE_RATE, synthesizeTanpura } from "../../scripts/tanpura.mjs";

const render = synthesizeTanpura;

// Power of one frequency in the left channel (Goertzel).
function power(wav: Buffer, hz: number): number {
  const frames = (wav.length - 44) / 4;
  const coefficient = 2 * Math.cos((2 * Math.PI * hz) / SAMPLE_RATE);
  let previous = 0;
  let before = 0;
  for (let frame = 0; frame < frames; frame += 1) {
    const sample = wav.readInt16LE(44 + frame * 4);
    const next = sample + coefficient * previous - before;
    before = previous;
    previous = next;
  }
  return previous * previous + before * before - coefficient * previous * before;
}

describe("the synthesised tanpura", () => {
  const seconds = 3;
  const wav = render(SAMPLE_RATE * seconds);

  it("is a 16-bit stereo PCM WAV at 44.1 kHz with a 44-byte header", () => {
    expect(wav.toString("ascii", 0, 4)).toBe("RIFF");
    expect(wav.toString("ascii", 8, 16)).toBe("WAVEfmt ");
    expect(wav.readUInt16LE(20)).toBe(1);
    expect(wav.readUInt16LE(22)).toBe(2);
    expect(wav.readUInt32LE(24)).toBe(44_100);
    expect(wav.readUInt16LE(34)).toBe(16);
    expect(wav.toString("ascii", 36, 40)).toBe("data");
    expect(wav.readUInt32LE(40)).toBe(SAMPLE_RATE * seconds * 4);
    expect(wav.readUInt32LE(4)).toBe(wav.length - 8);
    // The full recording: 1,003,900 frames, 4,015,644 bytes.
    expect(FRAMES * 4 + 44).toBe(4_015_644);
  });

  it("is the same on every build", () => {
    expect(render(SAMPLE_RATE * seconds).equals(wav)).toBe(true);
  });

  it("drones on E: Sa and its octaves are strong, the neighbouring semitones weak", () => {
    const root = ROOT_HZ;
    const semitone = 2 ** (1 / 12);
    for (const hz of [root / 2, root]) {
      expect(power(wav, hz)).toBeGreaterThan(20 * power(wav, hz * semitone));
      expect(power(wav, hz)).toBeGreaterThan(20 * power(wav, hz / semitone));
    }
  });

  it("uses most of the range without clipping", () => {
    let peak = 0;
    for (let offset = 44; offset < wav.length; offset += 2) {
      peak = Math.max(peak, Math.abs(wav.readInt16LE(offset)));
    }
    expect(peak).toBeGreaterThan(16_000);
    expect(peak).toBeLessThan(32_767);
  });
});
