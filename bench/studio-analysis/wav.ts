// 16-bit mono WAV files for the peer tools.

import { writeFileSync } from "node:fs";

/** Writes samples (-1..1) as a 16-bit PCM mono WAV file. */
export function writeWav(path: string, samples: Float32Array, rate: number): void {
  const bytes = Buffer.alloc(44 + 2 * samples.length);
  bytes.write("RIFF", 0);
  bytes.writeUInt32LE(36 + 2 * samples.length, 4);
  bytes.write("WAVEfmt ", 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(rate, 24);
  bytes.writeUInt32LE(2 * rate, 28);
  bytes.writeUInt16LE(2, 32);
  bytes.writeUInt16LE(16, 34);
  bytes.write("data", 36);
  bytes.writeUInt32LE(2 * samples.length, 40);
  for (let i = 0; i < samples.length; i += 1) {
    bytes.writeInt16LE(Math.round(32767 * Math.max(-1, Math.min(1, samples[i]!))), 44 + 2 * i);
  }
  writeFileSync(path, bytes);
}

/** Reads back what `writeWav` wrote, as the samples the peers see. */
export function quantised(samples: Float32Array): Float32Array {
  return samples.map((value) => Math.round(32767 * Math.max(-1, Math.min(1, value))) / 32767);
}
