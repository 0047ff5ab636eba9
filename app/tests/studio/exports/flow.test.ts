// The score export flow: the save dialog with the block's name and the
// format's filter, the write, and what the status line says.

import { beforeEach, describe, expect, it, vi } from "vitest";
import type { PluginApi } from "../../../src/plugins/host";

const calls = vi.hoisted(() => ({
  log: [] as unknown[][],
  answer: null as string | null | Error,
  writeError: undefined as string | undefined,
  png: undefined as Uint8Array | undefined,
}));

vi.mock("../../../src/backend", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../../src/backend")>()),
  saveDialog: async (options: unknown) => {
    calls.log.push(["dialog", options]);
    if (calls.answer instanceof Error) {
      throw calls.answer.message;
    }
    return calls.answer;
  },
  writeFile: async (args: { path: string; contents: string }) => {
    calls.log.push(["write_file", args.path, args.contents]);
    if (calls.writeError !== undefined) throw calls.writeError;
    return null;
  },
  writeBytes: async (args: { path: string; bytes: Uint8Array | number[] }) => {
    calls.log.push(["write_bytes", args.path, Array.from(args.bytes)]);
    if (calls.writeError !== undefined) throw calls.writeError;
    return null;
  },
}));

vi.mock("../../../src/studio/exports/png", () => ({
  svgToPng: async (svg: string) => {
    calls.log.push(["rasterise", svg.slice(0, 4)]);
    return calls.png;
  },
}));

const { studioContext } = await import("../../../src/studio/frame/context");
const flow = await import("../../../src/studio/exports/flow");
const { parseNotationBlock } = await import("../../../src/studio/notation");

const block = parseNotationBlock("kriti: Sri Ganapathi\nraga: Saurashtram\nS R G M\nSa: sri ga na pa", "carnatic");
const status = vi.fn();

beforeEach(() => {
  calls.log.length = 0;
  calls.answer = "/out/score";
  calls.writeError = undefined;
  calls.png = undefined;
  status.mockClear();
  studioContext.musicApi = { setStatus: (text: string) => (calls.log.push(["status", text]), status(text)) } as unknown as PluginApi;
});

describe("saving a score", () => {
  it.each([
    ["MIDI", flow.exportMidi, { name: "MIDI", extensions: ["mid"] }, "Sri-Ganapathi.mid", "write_bytes", "exported MIDI"],
    ["LilyPond", flow.exportLilyPond, { name: "LilyPond", extensions: ["ly"] }, "Sri-Ganapathi.ly", "write_file", "exported LilyPond"],
    ["MusicXML", flow.exportMusicXml, { name: "MusicXML", extensions: ["musicxml", "xml"] }, "Sri-Ganapathi.musicxml", "write_file", "exported MusicXML"],
    ["SVG", flow.exportTypesetSvg, { name: "SVG", extensions: ["svg"] }, "Sri-Ganapathi.svg", "write_file", "exported SVG"],
  ] as const)("%s: asks with the block's name and the format's filter, writes, and says so", async (_name, run, filter, name, command, done) => {
    await run(block);
    expect(calls.log.map((entry) => entry[0])).toEqual(["dialog", command, "status"]);
    expect(calls.log[0]?.[1]).toEqual({ defaultPath: name, filters: [filter] });
    expect(calls.log[1]?.[1]).toBe("/out/score");
    expect(status).toHaveBeenCalledWith(done);
  });

  it("writes the MIDI file's bytes as numbers", async () => {
    await flow.exportMidi(block);
    const bytes = calls.log[1]?.[2] as number[];
    expect(bytes.slice(0, 4)).toEqual([0x4d, 0x54, 0x68, 0x64]);
    expect(bytes.every((byte) => Number.isInteger(byte) && byte >= 0 && byte <= 255)).toBe(true);
  });

  it("names a block without kriti or raga 'score'", async () => {
    await flow.exportLilyPond(parseNotationBlock("S R"));
    expect(calls.log[0]?.[1]).toMatchObject({ defaultPath: "score.ly" });
  });

  it("writes nothing and says nothing when the dialog is cancelled", async () => {
    calls.answer = null;
    await flow.exportMusicXml(block);
    expect(calls.log.map((entry) => entry[0])).toEqual(["dialog"]);
    expect(status).not.toHaveBeenCalled();
  });

  it("reports a failing dialog or write with the format's prefix", async () => {
    calls.answer = new Error("dialog unavailable");
    await flow.exportMidi(block);
    expect(status).toHaveBeenLastCalledWith("MIDI export error: dialog unavailable");
    calls.answer = "/out/x.ly";
    calls.writeError = "Permission denied (os error 13)";
    await flow.exportLilyPond(block);
    expect(status).toHaveBeenLastCalledWith("LilyPond export error: Permission denied (os error 13)");
  });

  it("does nothing before the studio has registered", async () => {
    studioContext.musicApi = undefined;
    await flow.exportMidi(block);
    await flow.exportTypesetPng(block);
    expect(calls.log).toEqual([]);
  });

  it("renders the PNG before asking where to save it, and stops when the web view cannot", async () => {
    await flow.exportTypesetPng(block);
    expect(calls.log).toEqual([["status", "rendering PNG…"], ["rasterise", "<svg"], ["status", "PNG render unavailable"]]);
    calls.log.length = 0;
    calls.png = new Uint8Array([137, 80, 78, 71]);
    await flow.exportTypesetPng(block);
    expect(calls.log).toEqual([
      ["status", "rendering PNG…"],
      ["rasterise", "<svg"],
      ["dialog", { defaultPath: "Sri-Ganapathi.png", filters: [{ name: "PNG image", extensions: ["png"] }] }],
      ["write_bytes", "/out/score", [137, 80, 78, 71]],
      ["status", "exported PNG"],
    ]);
  });
});
