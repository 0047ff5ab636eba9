// @vitest-environment jsdom
// The shruti box: its choices, starting and stopping the drone loop, the
// duration that stops it, the metronome's beat dots, the settings it saves,
// and a picked recording that cannot be used. The back end and the clip
// makers are stand-ins; the clock is fake.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PluginApi } from "../../../src/plugins/host";

const backend = vi.hoisted(() => ({
  files: new Map<string, string>(),
  sent: [] as { cmd: string; frames?: number }[],
  /** When each prepared request was sent, on the fake clock. */
  sentAt: [] as { cmd: string; at: number }[],
  /** The requests written, by command. */
  written: [] as string[],
  /** Fake milliseconds that writing a request takes (a busy machine). */
  writeMs: 0,
  picked: null as string | null,
}));
const clips = vi.hoisted(() => ({
  requests: [] as { sa: number; preset: string; seconds: number; angas?: number[]; bpm?: number }[],
  custom: undefined as { problem: string } | undefined,
}));

/** Frames of a 16-bit mono WAV clip from its bytes. */
const frames = (bytes: ArrayLike<number>) => (bytes.length - 44) / 2;

/** A request written once (taking the write's time), then sent as often as asked. */
const prepared = (cmd: string, { bytes }: { bytes: Uint8Array }) => {
  backend.written.push(cmd);
  vi.setSystemTime(Date.now() + backend.writeMs);
  vi.advanceTimersByTime(backend.writeMs);
  return async () => {
    backend.sent.push({ cmd, frames: frames(bytes) });
    backend.sentAt.push({ cmd, at: performance.now() });
  };
};

vi.mock("../../../src/backend", () => ({
  loadDocument: async ({ path }: { path: string }) => {
    const text = backend.files.get(path);
    if (text === undefined) throw "No such file or directory (os error 2)";
    return text;
  },
  writeFile: async ({ path, contents }: { path: string; contents: string }) => void backend.files.set(path, contents),
  playAudio: Object.assign(async ({ bytes }: { bytes: Uint8Array }) => void backend.sent.push({ cmd: "play_audio", frames: frames(bytes) }), {
    prepare: (args: { bytes: Uint8Array }) => prepared("play_audio", args),
  }),
  playAudioBg: Object.assign(async ({ bytes }: { bytes: Uint8Array }) => void backend.sent.push({ cmd: "play_audio_bg", frames: frames(bytes) }), {
    prepare: (args: { bytes: Uint8Array }) => prepared("play_audio_bg", args),
  }),
  stopAudio: async () => void backend.sent.push({ cmd: "stop_audio" }),
  openDialog: async () => backend.picked,
  errorText: (error: unknown) => String(error),
}));

vi.mock("../../../src/studio/sound/drone", async () => {
  const { encodeWav } = await import("../../../src/studio/sound/wav");
  // A drone clip stands in as one frame per second at 1 Hz, so clip lengths show in the frames sent.
  const clip = (seconds: number) => encodeWav([new Float32Array(Math.round(seconds))], 1);
  return {
    renderDroneClip: async (request: (typeof clips.requests)[number]) => {
      clips.requests.push(request);
      return clip(request.seconds);
    },
    storedTanpuraClip: async () => ({ wav: clip(28.7), seconds: 28.7 }),
    loadCustomRecording: async () => clips.custom ?? { recording: {} },
    recordingDroneClip: async () => ({ wav: clip(3.2), seconds: 3.2 }),
    forgetCustomRecording: () => {},
  };
});

const { studioContext } = await import("../../../src/studio/frame/context");
await import("../../../src/studio/frame/settings");
const model = await import("../../../src/studio/frame/model");
const { connectStudio } = await import("../../../src/studio/sound/link");
const { shrutiDroneStatus, stopShrutiDrone } = await import("../../../src/studio/sound/shruti-drone");
const { openShrutiBox } = await import("../../../src/studio/shruti/dialog");

const settingsPath = "/w/.orlumi/carnatic/settings.json";
const statusLine: string[] = [];
const api = {
  storageDir: (name: string) => `/w/.orlumi/${name}`,
  refreshPanel: () => {},
  setStatus: (text: string) => statusLine.push(text),
} as unknown as PluginApi;

const field = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const choose = (id: string, value: string): void => {
  const element = field<HTMLSelectElement | HTMLInputElement>(id);
  element.value = value;
  element.dispatchEvent(new Event("change", { bubbles: true }));
};
const click = (element: Element | null): void => void (element as HTMLElement).click();
const stored = () => JSON.parse(backend.files.get(settingsPath) ?? "{}") as Record<string, unknown>;
/** Lets the pending promises run (the clip, the commands) without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance", "requestAnimationFrame", "cancelAnimationFrame"] });
  backend.files.clear();
  backend.sent.length = 0;
  backend.sentAt.length = 0;
  backend.written.length = 0;
  backend.writeMs = 0;
  backend.picked = null;
  clips.requests.length = 0;
  clips.custom = undefined;
  statusLine.length = 0;
  studioContext.musicApi = api;
  studioContext.musicSettings = model.defaultMusicSettings();
  connectStudio(() => studioContext.musicSettings);
});

afterEach(() => {
  stopShrutiDrone();
  field("sh-close")?.click();
  document.body.replaceChildren();
  vi.useRealTimers();
});

describe("the shruti box", () => {
  it("offers 37 Sa choices with the saved Sa selected, the three references and the four presets", async () => {
    studioContext.musicSettings.defaultSa = 220;
    await openShrutiBox();
    const sa = field<HTMLSelectElement>("sh-sa");
    expect(sa.options).toHaveLength(37);
    expect([sa.options[0]!.textContent, sa.options[36]!.textContent]).toEqual(["C2 · 65.41 Hz", "C5 · 523.25 Hz"]);
    expect(sa.selectedOptions[0]!.textContent).toBe("A3 · 220.00 Hz");
    expect([...field<HTMLSelectElement>("sh-ref").options].map((option) => option.textContent)).toEqual(["440 Hz", "432 Hz", "442 Hz"]);
    expect([...field<HTMLSelectElement>("sh-preset").options].map((option) => option.textContent)).toEqual([
      "Sa–Pa–Sa", "Sa–Ma–Sa", "Sa–Ni–Sa", "Sa only",
    ]);
    expect(field("sh-toggle").textContent).toBe("▶ Start");
    // The credit shows with the stored recording only, the custom controls with the custom voice only.
    expect([field("sh-credit").style.display, field("sh-custom").style.display]).toEqual(["none", "none"]);
    choose("sh-voice", "sample");
    expect([field("sh-credit").style.display, field("sh-custom").style.display]).toEqual(["", "none"]);
    choose("sh-voice", "custom");
    expect([field("sh-credit").style.display, field("sh-custom").style.display]).toEqual(["none", ""]);
  });

  // The first test to start the drone: the output is still idle.
  it("starts with a warm-up on an idle output, loops the clip 2.5 s before each copy ends, and stops by itself after the duration", async () => {
    await openShrutiBox();
    choose("sh-ref", "432");
    choose("sh-preset", "Ni");
    click(document.querySelector(".sh-d[data-m='5']"));
    click(field("sh-toggle"));
    expect(field("sh-toggle").textContent).toBe("■ Stop");
    expect(field("sh-status").textContent).toBe("preparing…");
    await settle();
    // Sa 261.63 under A = 432.
    expect(clips.requests).toEqual([expect.objectContaining({ sa: expect.closeTo(256.87, 2), preset: "Ni", seconds: 180 })]);
    // The silent warm-up of 2.3 + 0.3 s at 22,050 Hz, then the clip after 2.3 s.
    expect(backend.sent).toEqual([{ cmd: "play_audio", frames: Math.ceil(2.6 * 22_050) }]);
    await vi.advanceTimersByTimeAsync(2300);
    expect(backend.sent.at(-1)).toEqual({ cmd: "play_audio", frames: 180 });
    expect(field("sh-status").textContent).toBe("playing · 5 min");
    await vi.advanceTimersByTimeAsync(177_500);
    expect(backend.sent.at(-1)).toEqual({ cmd: "play_audio_bg", frames: 180 });
    expect(backend.sent.filter((command) => command.cmd === "play_audio_bg")).toHaveLength(1);
    // Five minutes after the start the drone stops, and the open dialog says so.
    await vi.advanceTimersByTimeAsync(300_000 - 177_500 - 1);
    expect(shrutiDroneStatus().playing).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(backend.sent.at(-1)).toEqual({ cmd: "stop_audio" });
    expect([field("sh-toggle").textContent, field("sh-status").textContent]).toEqual(["▶ Start", ""]);
    // Stopped, the loop sends nothing more.
    const count = backend.sent.length;
    await vi.advanceTimersByTimeAsync(400_000);
    expect(backend.sent).toHaveLength(count);
  });

  it("writes the copies' requests once and sends each copy the loop's interval after the last one left, however slow writing is", async () => {
    // Writing a request of a long clip takes seconds on a busy machine.
    backend.writeMs = 3000;
    await openShrutiBox();
    click(field("sh-toggle"));
    await settle();
    await vi.advanceTimersByTimeAsync(2300);
    await vi.advanceTimersByTimeAsync(4 * 177_500);
    // The first copy replaces what plays; every later one is the same request, written once, before the first left.
    expect(backend.written).toEqual(["play_audio", "play_audio_bg"]);
    expect(backend.sentAt.map((copy) => copy.cmd)).toEqual(["play_audio", ...Array(4).fill("play_audio_bg")]);
    const gaps = backend.sentAt.slice(1).map((copy, k) => copy.at - backend.sentAt[k]!.at);
    expect(gaps).toEqual(Array(4).fill(177_500));
  });

  it("saves its settings on start and on close, the transcription Sa only when the user changed it", async () => {
    await openShrutiBox();
    choose("sh-preset", "Ni");
    choose("sh-vol", "0.5");
    field("sh-vol").dispatchEvent(new Event("input"));
    click(field("sh-close"));
    await settle();
    expect(document.getElementById("sh-sa")).toBeNull();
    expect(stored()).toMatchObject({ defaultSa: 0, shrutiPreset: "Ni", droneFirstSwara: "Pa", shrutiVolume: 0.5 });

    await openShrutiBox();
    choose("sh-preset", "Ma1");
    choose("sh-sa", "293.66");
    click(field("sh-toggle"));
    await settle();
    expect(stored()).toMatchObject({ defaultSa: 293.66, shrutiPreset: "Ma1", droneFirstSwara: "Ma1" });
    // Reopened, the box shows the new Sa; closing it while the drone plays leaves the drone running and says so.
    click(field("sh-close"));
    expect(statusLine.at(-1)).toBe("🎵 Shruti drone playing in the background — reopen the Shruti box to stop");
    expect(shrutiDroneStatus().playing).toBe(true);
    await openShrutiBox();
    expect(field<HTMLSelectElement>("sh-sa").selectedOptions[0]!.textContent).toBe("D4 · 293.66 Hz");
    expect(field("sh-toggle").textContent).toBe("■ Stop");
    click(field("sh-toggle"));
    expect(shrutiDroneStatus().playing).toBe(false);
    expect(backend.sent.at(-1)).toEqual({ cmd: "stop_audio" });
  });

  it("with a metronome plays the synthesised drone whatever the voice, a whole number of cycles long, with running beat dots", async () => {
    await openShrutiBox();
    choose("sh-voice", "sample");
    click(field("sh-tala-on"));
    expect(field("sh-tala-row").style.display).toBe("flex");
    choose("sh-tala", "Adi");
    choose("sh-bpm", "60");
    click(field("sh-toggle"));
    await settle();
    await vi.advanceTimersByTimeAsync(2300);
    // 23 cycles of 8 s, and the 2.5-s crossfade.
    expect(clips.requests).toEqual([expect.objectContaining({ angas: [4, 2, 2], bpm: 60, seconds: 186.5 })]);
    expect(field("sh-status").textContent).toBe("playing · 15 min · Adi");
    const dots = [...document.querySelectorAll<HTMLElement>("#sh-beats .sh-beat")];
    expect(dots.map((dot) => dot.style.width)).toEqual(["13px", "8px", "8px", "8px", "11px", "8px", "11px", "8px"]);
    const lit = () => dots.findIndex((dot) => dot.style.background === "var(--accent)");
    const first = lit();
    expect(first).toBeGreaterThanOrEqual(0);
    await vi.advanceTimersByTimeAsync(1000);
    expect(lit()).toBe((first + 1) % 8);
    await vi.advanceTimersByTimeAsync(4000);
    expect(lit()).toBe((first + 5) % 8);
    expect(stored()).toMatchObject({ shrutiTala: "Adi", shrutiBpm: 60, droneVoice: "sample" });
    click(field("sh-toggle"));
    expect(field("sh-beats").style.display).toBe("none");
  });

  it("plays a picked recording, and says why one cannot be used, playing nothing in its place", async () => {
    await openShrutiBox();
    choose("sh-voice", "custom");
    expect(field("sh-cust-name").textContent).toBe("no file chosen");
    backend.picked = "/music/my drone.flac";
    click(field("sh-cust-pick"));
    await settle();
    expect(field("sh-cust-name").textContent).toBe("my drone.flac");
    click(field("sh-toggle"));
    await settle();
    await vi.advanceTimersByTimeAsync(2300);
    // A 3.2-s clip is sent again every second (at least a second apart).
    const sent = backend.sent.length;
    expect(backend.sent.filter((command) => command.cmd === "play_audio").at(-1)).toEqual({ cmd: "play_audio", frames: 3 });
    await vi.advanceTimersByTimeAsync(3000);
    expect(backend.sent.slice(sent)).toEqual(Array(3).fill({ cmd: "play_audio_bg", frames: 3 }));
    click(field("sh-toggle"));
    expect(stored()).toMatchObject({ droneVoice: "custom", droneSamplePath: "/music/my drone.flac" });

    backend.sent.length = 0;
    clips.custom = { problem: "could not decode that recording — choose a WAV, FLAC, Ogg or MP3 file" };
    click(field("sh-toggle"));
    await settle();
    await vi.advanceTimersByTimeAsync(5000);
    expect(field("sh-status").textContent).toBe("could not decode that recording — choose a WAV, FLAC, Ogg or MP3 file");
    expect(field("sh-toggle").textContent).toBe("■ Stop");
    expect(backend.sent).toEqual([]);
    expect(clips.requests).toEqual([]);
    click(field("sh-toggle"));
    expect(field("sh-status").textContent).toBe("");
  });
});
