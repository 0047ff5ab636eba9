// @vitest-environment jsdom
// The tuner's microphone: a stream granted after the dialog closed is ended
// at once, and a running one ends with a press on the backdrop. The page's
// audio is a stand-in.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PluginApi } from "../../../src/plugins/host";

vi.mock("../../../src/backend", () => ({
  loadDocument: async () => {
    throw "No such file or directory (os error 2)";
  },
  writeFile: async () => undefined,
  errorText: (error: unknown) => String(error),
}));

const { studioContext } = await import("../../../src/studio/frame/context");
const { openVoiceTuner } = await import("../../../src/studio/tuner/dialog");

interface FakeTrack {
  stopped: boolean;
  stop(): void;
}
const tracks: FakeTrack[] = [];
let grant: ((stream: unknown) => void) | undefined;
const closed: unknown[] = [];
const statusLine: string[] = [];

function fakeStream() {
  const track: FakeTrack = { stopped: false, stop: () => void (track.stopped = true) };
  tracks.push(track);
  return { getTracks: () => [track] };
}

class FakeContext {
  sampleRate = 48_000;
  createAnalyser() {
    return { fftSize: 0, getFloatTimeDomainData: () => {} };
  }
  createMediaStreamSource() {
    return { connect: () => {} };
  }
  close() {
    closed.push(this);
    return Promise.resolve();
  }
}

beforeEach(() => {
  tracks.length = 0;
  closed.length = 0;
  statusLine.length = 0;
  Object.assign(globalThis, { AudioContext: FakeContext });
  Object.defineProperty(navigator, "mediaDevices", {
    configurable: true,
    value: { getUserMedia: () => new Promise((resolve) => (grant = resolve)) },
  });
  studioContext.musicApi = { storageDir: () => null, refreshPanel: () => {}, setStatus: (text: string) => statusLine.push(text) } as unknown as PluginApi;
});

afterEach(() => {
  document.body.replaceChildren();
  studioContext.musicApi = undefined;
  delete (globalThis as { AudioContext?: unknown }).AudioContext;
});

const button = (id: string) => document.getElementById(id) as HTMLButtonElement;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the tuner's microphone", () => {
  it("ends a stream granted after the dialog closed, and never starts reading it", async () => {
    await openVoiceTuner();
    button("tu-mic").click();
    button("tu-close").click();
    grant!(fakeStream());
    await settle();
    expect(tracks.map((track) => track.stopped)).toEqual([true]);
    expect(document.getElementById("tu-mic")).toBeNull();
  });

  it("ends a running stream and its context on a press on the backdrop", async () => {
    await openVoiceTuner();
    button("tu-mic").click();
    grant!(fakeStream());
    await settle();
    expect(button("tu-mic").textContent).toBe("■ Stop mic");
    const backdrop = button("tu-mic").closest(".tuner-dialog")!.parentElement!;
    backdrop.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    expect(tracks.map((track) => track.stopped)).toEqual([true]);
    expect(closed).toHaveLength(1);
    expect(document.getElementById("tu-mic")).toBeNull();
  });

  it("says when the page cannot capture audio, and opens nothing", async () => {
    delete (globalThis as { AudioContext?: unknown }).AudioContext;
    await openVoiceTuner();
    expect(statusLine).toEqual(["mic/audio not supported"]);
    expect(document.getElementById("tu-mic")).toBeNull();
  });
});
