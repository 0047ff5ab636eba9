import { describe, expect, it } from "vitest";
import { requestText } from "../../src/backend/request-text";

/** The request as JSON.stringify writes it, every Uint8Array made an array of numbers first. */
function stringified(cmd: string, args: Record<string, unknown>): string {
  const plain = Object.fromEntries(Object.entries(args).map(([key, value]) => [key, value instanceof Uint8Array ? Array.from(value) : value]));
  return JSON.stringify({ cmd, args: plain });
}

const textOf = (text: string | Uint8Array): string => (typeof text === "string" ? text : new TextDecoder().decode(text));

/** Deterministic bytes of every kind of value. */
function noise(length: number, seed = 1): Uint8Array {
  const bytes = new Uint8Array(length);
  let state = seed;
  for (let index = 0; index < length; index += 1) {
    state = (Math.imul(state, 1_103_515_245) + 12_345) >>> 0;
    bytes[index] = state >>> 24;
  }
  return bytes;
}

const everyValue = Uint8Array.from({ length: 256 }, (_, value) => value);

describe("requestText", () => {
  it.each<[string, string, Record<string, unknown>]>([
    ["an empty array", "play_audio", { bytes: new Uint8Array(0) }],
    ["0 and 255", "play_audio", { bytes: Uint8Array.of(0, 255) }],
    ["one value", "play_audio_bg", { bytes: Uint8Array.of(7) }],
    ["every byte value, twice, both ways", "write_bytes", { path: "/w/a.bin", bytes: Uint8Array.from([...everyValue, ...[...everyValue].reverse()]) }],
    [
      "strings that need escapes around the bytes",
      "save_asset",
      { notePath: 'C:\\notes\\"quoted"\n\ttab\u0000\u001f.md', bytes: Uint8Array.of(1, 2, 3), name: "é 🎵 \ud83d alone \u2028" },
    ],
    ["two byte arrays and other values", "x", { a: Uint8Array.of(9), n: 1.5, list: [1, "two", null], b: Uint8Array.of(10, 100), flag: false }],
    ["members JSON leaves out", "x", { gone: undefined, fn: () => 1, bytes: Uint8Array.of(5), kept: null }],
    ["a value with its own toJSON", "x", { when: new Date(0), bytes: Uint8Array.of(1) }],
    ["a view into a larger buffer", "play_audio", { bytes: everyValue.subarray(250, 256) }],
    ["a large clip", "play_audio", { bytes: noise(1_000_003) }],
  ])("writes %s as JSON.stringify does", (_, cmd, args) => {
    const written = requestText(cmd, args);
    expect(written).toBeInstanceOf(Uint8Array);
    expect(textOf(written)).toBe(stringified(cmd, args));
  });

  it("is JSON.stringify itself for a request without bytes", () => {
    const args = { path: "/a.md", tags: ["x"], status: null, skipped: undefined };
    expect(requestText("set_note_meta", args)).toBe(JSON.stringify({ cmd: "set_note_meta", args }));
    expect(requestText("stop_audio", {})).toBe('{"cmd":"stop_audio","args":{}}');
  });
});
