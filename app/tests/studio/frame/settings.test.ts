// @vitest-environment jsdom
// The music settings: reading the stored file, saving, reloading per
// workspace, and the settings dialog.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PluginApi } from "../../../src/plugins/host";

const backend = vi.hoisted(() => ({
  files: new Map<string, string>(),
  writes: [] as { path: string; contents: string }[],
  delays: new Map<string, Promise<void>>(),
}));

vi.mock("../../../src/backend", () => ({
  loadDocument: async ({ path }: { path: string }) => {
    await backend.delays.get(path);
    const text = backend.files.get(path);
    if (text === undefined) {
      throw "No such file or directory (os error 2)";
    }
    return text;
  },
  writeFile: async ({ path, contents }: { path: string; contents: string }) => {
    backend.writes.push({ path, contents });
    backend.files.set(path, contents);
    return null;
  },
  readFileBytes: async ({ path }: { path: string }) => {
    const text = backend.files.get(path);
    if (text === undefined) {
      throw "No such file or directory (os error 2)";
    }
    return [...new TextEncoder().encode(text)];
  },
  writeBytes: async ({ path, bytes }: { path: string; bytes: number[] }) => {
    const contents = new TextDecoder().decode(new Uint8Array(bytes));
    backend.writes.push({ path, contents });
    backend.files.set(path, contents);
    return null;
  },
}));

const { studioContext } = await import("../../../src/studio/frame/context");
const { loadMusicSettings, reloadMusicSettings, saveMusicSettings } = await import("../../../src/studio/frame/settings");
const { openMusicSettings } = await import("../../../src/studio/frame/settings-dialog");
const model = await import("../../../src/studio/frame/model");
const { openStudioSettings } = await import("../../../src/studio/frame/commands");

/** A plugin API over a folder that can be changed, recording refreshes. */
function fakeApi(): PluginApi & { root: string; refreshed: string[] } {
  const api = {
    root: "",
    refreshed: [] as string[],
    storageDir: (name: string) => (api.root === "" ? null : `${api.root}/.orlumi/${name}`),
    refreshPanel: (id: string) => api.refreshed.push(id),
  };
  return api as unknown as PluginApi & { root: string; refreshed: string[] };
}

beforeEach(() => {
  backend.files.clear();
  backend.writes.length = 0;
  backend.delays.clear();
  studioContext.musicSettings = model.defaultMusicSettings();
});

afterEach(() => {
  document.body.replaceChildren();
});

describe("the settings record", () => {
  it.each([
    ["a missing file's defaults", undefined, {}],
    ["an unknown instrument becomes the veena", '{"instrument": "sitar"}', { instrument: "veena" }],
    ["stored values over the defaults, extra keys kept", '{"defaultTempo": 95, "extra": 1}', { defaultTempo: 95, extra: 1 }],
    ["bad JSON gives the defaults", "{tempo", {}],
    ["a JSON value that is no object gives the defaults", "[1, 2]", {}],
  ])("%s", async (_name, text, expected) => {
    const api = fakeApi();
    api.root = "/a";
    if (text !== undefined) {
      backend.files.set("/a/.orlumi/carnatic/settings.json", text);
    }
    expect(await loadMusicSettings(api)).toEqual({ ...model.musicSettingsDefaults, ...expected });
  });

  it("holds the tempo within its range and reads names against the tables' own", () => {
    expect(["1000", "5", "0", "", "abc", "95", "-3"].map(model.tempoFromInput)).toEqual([400, 20, 80, 80, 80, 95, 20]);
    expect(["", "Kalyani", "Mechakalyani (Kalyani)", "mechakalyani kalyani", "Hanumatodi (Todi)"].map(model.isKnownRagaName)).toEqual([
      true, false, true, true, true,
    ]);
    expect(["Adi", "misra chapu", "Triputa tala", " "].map(model.isKnownTalaName)).toEqual([true, true, false, true]);
  });
});

describe("loading and saving per workspace", () => {
  it("gives the defaults and writes nothing without a folder", async () => {
    const api = fakeApi();
    const settings = await loadMusicSettings(api);
    settings.defaultTempo = 120;
    await saveMusicSettings(api, settings);
    expect(settings).toEqual({ ...model.musicSettingsDefaults, defaultTempo: 120 });
    expect(backend.writes).toEqual([]);
  });

  it("writes the record with a two-space indent, keeping unknown keys", async () => {
    const api = fakeApi();
    api.root = "/a";
    backend.files.set("/a/.orlumi/carnatic/settings.json", '{"extra": [1]}');
    const settings = await loadMusicSettings(api);
    settings.defaultRaga = "Kalyani";
    await saveMusicSettings(api, settings);
    expect(backend.writes).toHaveLength(1);
    expect(backend.writes[0]?.path).toBe("/a/.orlumi/carnatic/settings.json");
    expect(backend.writes[0]?.contents).toBe(JSON.stringify({ ...model.musicSettingsDefaults, extra: [1], defaultRaga: "Kalyani" }, null, 2));
  });

  it("says a broken file gives the defaults, and keeps it beside it before the first save over it", async () => {
    const api = fakeApi();
    api.root = "/a";
    const broken = '{"defaultTempo": 95, "instrument": "flute",}';
    backend.files.set("/a/.orlumi/carnatic/settings.json", broken);
    const settings = await loadMusicSettings(api);
    expect(settings).toEqual(model.musicSettingsDefaults);
    expect(document.querySelector(".notice-title")?.textContent).toBe("Could not read .orlumi/carnatic/settings.json");
    settings.defaultRaga = "Kalyani";
    await saveMusicSettings(api, settings);
    await saveMusicSettings(api, settings);
    expect(backend.writes.map((write) => write.path)).toEqual([
      "/a/.orlumi/carnatic/settings.json.bad",
      "/a/.orlumi/carnatic/settings.json",
      "/a/.orlumi/carnatic/settings.json",
    ]);
    expect(backend.files.get("/a/.orlumi/carnatic/settings.json.bad")).toBe(broken);
    // The news of the file takes the place of what was said of it.
    expect([...document.querySelectorAll(".notice-title")].map((title) => title.textContent)).toEqual([
      "Kept .orlumi/carnatic/settings.json as settings.json.bad",
    ]);
  });

  it("reloads for each folder, and a slow answer for a folder left behind is dropped", async () => {
    const api = fakeApi();
    backend.files.set("/a/.orlumi/carnatic/settings.json", '{"defaultTempo": 111}');
    let releaseA = (): void => undefined;
    backend.delays.set("/a/.orlumi/carnatic/settings.json", new Promise((resolve) => (releaseA = resolve)));
    api.root = "/a";
    const slowA = reloadMusicSettings(api);
    api.root = "/b";
    await reloadMusicSettings(api);
    expect(studioContext.musicSettings.defaultTempo).toBe(80);
    releaseA();
    await slowA;
    expect(studioContext.musicSettings.defaultTempo).toBe(80);
    expect(api.refreshed).toEqual(["carnatic"]);

    backend.delays.clear();
    api.root = "/a";
    await reloadMusicSettings(api);
    expect(studioContext.musicSettings.defaultTempo).toBe(111);
  });
});

describe("the settings dialog", () => {
  it("waits for settings still loading, so it never edits (and saves) the record a reload replaces", async () => {
    const api = fakeApi();
    api.root = "/a";
    backend.files.set("/a/.orlumi/carnatic/settings.json", '{"defaultTempo": 111, "extra": true}');
    let release = (): void => undefined;
    backend.delays.set("/a/.orlumi/carnatic/settings.json", new Promise((resolve) => (release = resolve)));
    const reloading = reloadMusicSettings(api);
    const opening = openStudioSettings(api);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(document.getElementById("s-tempo")).toBeNull();
    release();
    await reloading;
    await opening;
    expect((document.getElementById("s-tempo") as HTMLInputElement).value).toBe("111");
  });

  function open(api: PluginApi, settings = studioContext.musicSettings) {
    const changes: number[] = [];
    openMusicSettings(api, settings, (changed) => changes.push(changed.defaultTempo));
    const field = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
    return { changes, field };
  }

  const change = (element: HTMLElement, type = "change"): void => {
    element.dispatchEvent(new Event(type, { bubbles: true }));
  };

  it("opens on the current values, with the Sa that matches selected", () => {
    const api = fakeApi();
    studioContext.musicSettings.defaultSa = 220;
    studioContext.musicSettings.defaultRaga = "Kalyani";
    const { field } = open(api);
    const sa = field<HTMLSelectElement>("s-sa");
    expect(sa.selectedOptions[0]?.textContent).toBe("A3 · 220.00 Hz");
    expect(field("s-raga-hint").textContent).toBe("• custom");
    expect(field("s-tala-hint").textContent).toBe("");
    expect(field<HTMLInputElement>("s-tempo").value).toBe("80");
    expect(field<HTMLInputElement>("s-gamaka").checked).toBe(true);
    expect(field<HTMLSelectElement>("s-inst").value).toBe("veena");
    document.body.replaceChildren();
    studioContext.musicSettings.defaultSa = 0;
    expect(open(api).field<HTMLSelectElement>("s-sa").selectedOptions[0]?.textContent).toBe("Auto");
  });

  it("applies and saves every change at once", async () => {
    const api = fakeApi();
    api.root = "/a";
    const saved = vi.spyOn(studioContext, "saveMusicSettings");
    const { changes, field } = open(api);
    const tempo = field<HTMLInputElement>("s-tempo");
    tempo.value = "1000";
    change(tempo);
    const raga = field<HTMLInputElement>("s-raga");
    raga.value = "  Mechakalyani (Kalyani) ";
    change(raga, "input");
    expect(field("s-raga-hint").textContent).toBe("✓ known");
    change(raga);
    const cents = field<HTMLInputElement>("s-cents");
    cents.value = "-12";
    change(cents, "input");
    const instrument = field<HTMLSelectElement>("s-inst");
    instrument.value = "flute";
    change(instrument);
    const gamaka = field<HTMLInputElement>("s-gamaka");
    gamaka.checked = false;
    change(gamaka);
    const sa = field<HTMLSelectElement>("s-sa");
    sa.value = "293.66";
    change(sa);
    expect(changes).toEqual([400, 400, 400, 400, 400, 400]);
    expect(field("s-cents-v").textContent).toBe("-12");
    expect(studioContext.musicSettings).toMatchObject({
      defaultTempo: 400, defaultRaga: "Mechakalyani (Kalyani)", droneFineCents: -12, instrument: "flute", gamakaPlayback: false, defaultSa: 293.66,
    });
    expect(saved).toHaveBeenCalledTimes(6);
    saved.mockRestore();
    await saveMusicSettings(api, studioContext.musicSettings);
    expect(JSON.parse(backend.files.get("/a/.orlumi/carnatic/settings.json") ?? "{}")).toMatchObject({ defaultTempo: 400, instrument: "flute" });
  });

  it("drops changes once another folder is open, so one folder's values never reach another's file", () => {
    const api = fakeApi();
    api.root = "/a";
    const { changes, field } = open(api);
    api.root = "/b";
    const tempo = field<HTMLInputElement>("s-tempo");
    tempo.value = "120";
    change(tempo);
    expect(changes).toEqual([]);
    expect(studioContext.musicSettings.defaultTempo).toBe(80);
    expect(backend.writes).toEqual([]);
  });

  it("never writes one folder's record into the next folder opened before its settings are read", async () => {
    const api = fakeApi();
    backend.files.set("/a/.orlumi/carnatic/settings.json", '{"defaultTempo": 111, "instrument": "flute"}');
    backend.files.set("/b/.orlumi/carnatic/settings.json", '{"defaultTempo": 99}');
    api.root = "/a";
    await reloadMusicSettings(api);
    const recordOfA = studioContext.musicSettings;
    // The shell has named folder B; its vault-load hook (the reload) has not run yet.
    api.root = "/b";
    await saveMusicSettings(api, recordOfA);
    expect(backend.writes).toEqual([]);

    await openStudioSettings(api);
    const tempo = document.getElementById("s-tempo") as HTMLInputElement;
    expect(tempo.value).toBe("99");
    tempo.value = "120";
    tempo.dispatchEvent(new Event("change"));
    await saveMusicSettings(api, studioContext.musicSettings);
    expect(backend.writes.map((write) => write.path)).toEqual(["/b/.orlumi/carnatic/settings.json", "/b/.orlumi/carnatic/settings.json"]);
    expect(JSON.parse(backend.files.get("/b/.orlumi/carnatic/settings.json") ?? "{}")).toMatchObject({ defaultTempo: 120, instrument: "veena" });
    expect(JSON.parse(backend.files.get("/a/.orlumi/carnatic/settings.json") ?? "{}")).toEqual({ defaultTempo: 111, instrument: "flute" });
  });

  it("puts stored values in as values, never as markup", () => {
    studioContext.musicSettings.defaultRaga = '"><img src=x onerror=alert(1)>';
    const { field } = open(fakeApi());
    expect(document.querySelector("img")).toBeNull();
    expect(field<HTMLInputElement>("s-raga").value).toBe('"><img src=x onerror=alert(1)>');
  });

  it("closes with Done or a press outside its box", () => {
    open(fakeApi()).field<HTMLButtonElement>("s-close").click();
    expect(document.getElementById("s-sa")).toBeNull();
    open(fakeApi());
    const overlay = document.querySelector(".cn-settings") as HTMLElement;
    overlay.firstElementChild?.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    expect(overlay.isConnected).toBe(true);
    overlay.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    expect(overlay.isConnected).toBe(false);
  });
});

describe("the studio's registration", () => {
  it("lets the sound engine play with the voice and gamaka switch of whichever settings are current", async () => {
    const { registerStudio } = await import("../../../src/studio");
    const { currentVoice, disconnectStudio, instrumentVoices, playbackSettings } = await import("../../../src/studio/sound/model");
    const api = fakeApi();
    api.root = "/a";
    backend.files.set("/a/.orlumi/carnatic/settings.json", '{"instrument": "flute", "gamakaPlayback": false}');
    registerStudio(api);
    await openStudioSettings(api);
    expect(playbackSettings()).toMatchObject({ instrument: "flute", gamakaPlayback: false });
    expect(currentVoice()).toBe(instrumentVoices.flute);

    // A change in the dialog is heard at once; a reload for another folder brings that folder's voice.
    const instrument = document.getElementById("s-inst") as HTMLSelectElement;
    instrument.value = "sine";
    instrument.dispatchEvent(new Event("change"));
    expect(currentVoice()).toBe(instrumentVoices.sine);
    api.root = "/b";
    await reloadMusicSettings(api);
    expect(playbackSettings()).toMatchObject({ instrument: "veena", gamakaPlayback: true });
    disconnectStudio();
  }, 60_000);
});
