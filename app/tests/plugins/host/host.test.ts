import type { Extension } from "@codemirror/state";
import type { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { SearchHit } from "../../../src/backend/records";
import {
  createPluginHost,
  loadPlugin,
  pluginEnabled,
  runBeforeSaveHooks,
  runNoteOpenHooks,
  runSearchProviders,
  startPlugins,
  unloadPlugin,
  type Plugin,
  type PluginApi,
  type PluginHost,
  type ShellAccess,
} from "../../../src/plugins/host";
import { commandListOf } from "../../../src/shell/actions/plugin-commands";
import { createActionRegistry, paletteActions, type Action, type ActionRegistry } from "../../../src/shell/actions/registry";

/** A shell that records what the host asks of it. */
function fakeShell(root = "") {
  const calls: string[] = [];
  const panels: string[] = [];
  let slot: readonly Extension[] = [];
  const shell: ShellAccess = {
    get editor(): EditorView {
      return { fake: "editor" } as unknown as EditorView;
    },
    setDocument: (text) => calls.push(`setDocument ${text}`),
    invoke: (name) => Promise.resolve(name as never),
    getCurrentPath: () => null,
    getVaultRoot: () => root,
    getFiles: () => [],
    openPath: (path, line) => calls.push(`openPath ${path} ${line}`),
    refreshFiles: () => calls.push("refreshFiles"),
    insertAtCursor: (text) => calls.push(`insert ${text}`),
    replaceSelection: (text) => calls.push(`replace ${text}`),
    setStatus: (text) => calls.push(`status ${text}`),
    setPluginExtensions: (extensions) => {
      slot = [...extensions];
    },
    addPanel: (panel) => {
      panels.push(panel.id);
      return () => calls.push(`render ${panel.id}`);
    },
    removePanel: (id) => panels.splice(panels.indexOf(id), 1),
    ensureActiveSideTab: () => calls.push("ensureActiveSideTab"),
    createFromTemplate: (template) => calls.push(`template ${template.id}`),
  };
  return { shell, calls, panels, slot: () => slot };
}

const shellActions: Action[] = [
  { id: "note.save", title: "Save", hint: "⌘S", unnamed: true, run: () => undefined },
  { id: "about", title: "About Orlumi", run: () => undefined },
  { id: "palette.files", run: () => undefined },
];

/** A host over a registry holding the shell's rows. */
function setUp(plugins: Plugin[] = [], root = "") {
  const fake = fakeShell(root);
  const registry = createActionRegistry(shellActions);
  const host = createPluginHost(fake.shell, plugins, commandListOf(registry));
  return { ...fake, host, registry };
}

/** The palette's list: ids, or titles for entries listed without one. */
const ids = (registry: ActionRegistry) =>
  paletteActions(registry).map((action) => (action.unnamed || action.id === "" ? (action.title ?? "") : action.id));

/** A plugin that registers one of everything. */
function fullPlugin(id: string, extra: Partial<Plugin> = {}): Plugin & { api?: PluginApi } {
  const plugin: Plugin & { api?: PluginApi } = {
    id,
    register(api) {
      plugin.api = api;
      api.registerCommand({ id: `${id}.open`, title: `Open ${id}`, run: () => undefined });
      api.registerCommand({ id: "", title: `Nameless ${id}`, run: () => undefined });
      api.registerEditorExtension({ ext: id } as unknown as Extension);
      api.registerPreviewTransform(() => undefined);
      api.registerPanel({ id, title: id, icon: "<svg></svg>", render: () => undefined });
      api.registerTemplate({ id: "kriti", title: "Kriti", body: "x" });
      api.registerSearchProvider(() => Promise.resolve([]));
      api.onNoteOpen(() => undefined);
      api.onNoteSave(() => undefined);
      api.onVaultLoad(() => undefined);
      api.onBeforeSave(() => false);
    },
    ...extra,
  };
  return plugin;
}

afterEach(() => vi.restoreAllMocks());

describe("loading and unloading", () => {
  it("appends registrations after the shell's own commands and fills the editor slot", async () => {
    const { host, registry, panels, slot } = setUp();
    await loadPlugin(host, fullPlugin("tasks"));
    expect(ids(registry)).toEqual(["Save", "about", "tasks.open", "Nameless tasks", "tpl.kriti"]);
    expect(paletteActions(registry)[4]).toMatchObject({ title: "New note — Kriti", hint: "" });
    expect(panels).toEqual(["tasks"]);
    expect(slot()).toEqual([{ ext: "tasks" }]);
    expect([host.previewTransforms, host.searchProviders, host.noteOpenHooks, host.noteSaveHooks, host.vaultLoadHooks, host.beforeSaveHooks].map((list) => list.length)).toEqual([1, 1, 1, 1, 1, 1]);
  });

  it("does nothing for a plugin that is already loaded", async () => {
    const { host, registry, panels } = setUp();
    const plugin = fullPlugin("tasks");
    await loadPlugin(host, plugin);
    await loadPlugin(host, plugin);
    expect(ids(registry).filter((id) => id === "tasks.open")).toHaveLength(1);
    expect(panels).toEqual(["tasks"]);
    expect(host.noteOpenHooks).toHaveLength(1);
  });

  it("removes exactly what the plugin registered, by identity, and keeps nameless commands", async () => {
    const tasks = fullPlugin("tasks");
    const graph = fullPlugin("graph-view");
    const { host, registry, panels, slot, calls } = setUp([tasks, graph]);
    await loadPlugin(host, tasks);
    await loadPlugin(host, graph);
    const graphHook = host.noteOpenHooks[1];
    await unloadPlugin(host, "tasks");
    expect(ids(registry)).toEqual(["Save", "about", "Nameless tasks", "graph-view.open", "Nameless graph-view"]);
    expect(panels).toEqual(["graph-view"]);
    expect([...host.panelRenderers.keys()]).toEqual(["graph-view"]);
    expect(slot()).toEqual([{ ext: "graph-view" }]);
    expect(host.noteOpenHooks).toEqual([graphHook]);
    expect(host.loadedPlugins.has("tasks")).toBe(false);
    expect(calls).toContain("ensureActiveSideTab");
  });

  it("appends a reloaded plugin's registrations at the end", async () => {
    const tasks = fullPlugin("tasks");
    const graph = fullPlugin("graph-view");
    const { host, registry, panels } = setUp([tasks, graph]);
    await loadPlugin(host, tasks);
    await loadPlugin(host, graph);
    await unloadPlugin(host, "tasks");
    await loadPlugin(host, tasks);
    expect(ids(registry).filter((id) => id.endsWith(".open"))).toEqual(["graph-view.open", "tasks.open"]);
    expect(panels).toEqual(["graph-view", "tasks"]);
  });

  it("takes out again what a failed plugin registered, so a second load does not duplicate it", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    let fail = true;
    const flaky: Plugin = {
      id: "flaky",
      async onload(api) {
        api.registerCommand({ id: "flaky.cmd", title: "Flaky", run: () => undefined });
        api.registerPanel({ id: "flaky", title: "Flaky", icon: "<svg></svg>", render: () => undefined });
        api.registerEditorExtension({ ext: "flaky" } as unknown as Extension);
        api.onNoteSave(() => undefined);
        await Promise.resolve();
        if (fail) {
          throw new Error("boom");
        }
      },
    };
    const other = fullPlugin("other");
    const { host, registry, panels, slot, calls } = setUp([flaky, other]);
    // Another plugin loads while this one waits, and fills the slot with both extensions.
    const failing = loadPlugin(host, flaky);
    await loadPlugin(host, other);
    expect(slot()).toEqual([{ ext: "flaky" }, { ext: "other" }]);
    await failing;
    expect(host.loadedPlugins.has("flaky")).toBe(false);
    expect(ids(registry)).not.toContain("flaky.cmd");
    expect(panels).toEqual(["other"]);
    expect([...host.panelRenderers.keys()]).toEqual(["other"]);
    expect(host.pluginExtensions).toEqual([{ ext: "other" }]);
    expect(host.noteSaveHooks).toHaveLength(1);
    expect(slot()).toEqual([{ ext: "other" }]);
    expect(calls).toContain("ensureActiveSideTab");
    expect(error).toHaveBeenCalledWith("plugin load failed:", "flaky", expect.any(Error));

    fail = false;
    await loadPlugin(host, flaky);
    expect(host.loadedPlugins.has("flaky")).toBe(true);
    expect(ids(registry).filter((id) => id === "flaky.cmd")).toHaveLength(1);
    expect(panels).toEqual(["other", "flaky"]);
    expect(slot()).toEqual([{ ext: "other" }, { ext: "flaky" }]);
  });

  it("ignores a second load of a plugin whose first load is still under way", async () => {
    let finish: () => void = () => undefined;
    const slow: Plugin = {
      id: "slow",
      onload(api) {
        api.registerCommand({ id: "slow.cmd", title: "Slow", run: () => undefined });
        return new Promise<void>((resolve) => (finish = resolve));
      },
    };
    const { host, registry } = setUp([slow]);
    const first = loadPlugin(host, slow);
    await loadPlugin(host, slow);
    expect(host.loadedPlugins.has("slow")).toBe(false);
    finish();
    await first;
    expect(host.loadedPlugins.has("slow")).toBe(true);
    expect(ids(registry).filter((id) => id === "slow.cmd")).toHaveLength(1);
  });

  it("starts the plugins in list order, so their commands and tabs follow the list", async () => {
    const order = ["tasks", "backlinks", "daily-notes", "graph-view"].map((id) => fullPlugin(id, { core: true }));
    const { host, registry, panels } = setUp([...order, fullPlugin("off", { core: true, defaultEnabled: false })]);
    startPlugins(host);
    await Promise.resolve();
    expect(panels).toEqual(["tasks", "backlinks", "daily-notes", "graph-view"]);
    expect(ids(registry).filter((id) => id.endsWith(".open"))).toEqual(["tasks.open", "backlinks.open", "daily-notes.open", "graph-view.open"]);
  });

  it("awaits onload and onunload, and unloads even when onunload fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const order: string[] = [];
    const plugin: Plugin = {
      id: "slow",
      async onload(api) {
        await Promise.resolve();
        api.onNoteSave(() => undefined);
        order.push("loaded");
      },
      async onunload() {
        order.push("unloading");
        throw new Error("nope");
      },
    };
    const { host } = setUp([plugin]);
    await loadPlugin(host, plugin);
    expect(order).toEqual(["loaded"]);
    expect(host.loadedPlugins.has("slow")).toBe(true);
    await unloadPlugin(host, "slow");
    expect(host.noteSaveHooks).toEqual([]);
    expect(host.loadedPlugins.has("slow")).toBe(false);
    expect(error).toHaveBeenCalledWith("plugin onunload failed:", "slow", expect.any(Error));
  });
});

describe("the switch of a plugin", () => {
  const core: Plugin = { id: "graph-view", core: true };
  it.each([
    ["a plugin that is not core, switched off", { id: "ai" }, false, true],
    ["no stored switch", core, undefined, true],
    ["a null switch", core, null, true],
    ["no stored switch, default off", { ...core, defaultEnabled: false }, undefined, false],
    ["switched off", core, false, false],
    ["switched on against its default", { ...core, defaultEnabled: false }, true, true],
    ["a stored 0", core, 0, false],
    ["a stored text", core, "yes", true],
  ] as const)("%s", (_name, plugin: Plugin, stored, on) => {
    const switches = new Map<string, unknown>(stored === undefined ? [] : [[plugin.id, stored]]);
    expect(pluginEnabled(plugin, switches)).toBe(on);
  });
});

describe("the plugin API", () => {
  it("runs the first command of an id and reports an unknown one", async () => {
    const { host, registry, calls } = setUp();
    const runs: string[] = [];
    const plugin = fullPlugin("p", {
      register(api) {
        (plugin as { api?: PluginApi }).api = api;
        api.registerCommand({ id: "dup", title: "First", run: () => runs.push("first") });
        api.registerCommand({ id: "dup", title: "Second", run: () => runs.push("second") });
      },
    });
    await loadPlugin(host, plugin);
    const api = (plugin as { api?: PluginApi }).api!;
    expect(registry.rows.filter((action) => action.id === "dup")).toHaveLength(2);
    api.runCommand("dup");
    api.runCommand("missing");
    // Rows of the shell listed without an id, or not listed, are no commands to plugins.
    api.runCommand("note.save");
    api.runCommand("palette.files");
    expect(runs).toEqual(["first"]);
    expect(calls.filter((call) => call.startsWith("status"))).toEqual([
      "status Unknown command: missing",
      "status Unknown command: note.save",
      "status Unknown command: palette.files",
    ]);
  });

  it("gives a storage folder only while a folder is open", async () => {
    const open = setUp([], "/notes");
    const closed = setUp();
    for (const setup of [open, closed]) {
      await loadPlugin(setup.host, fullPlugin("carnatic"));
    }
    const apiOf = (host: PluginHost) => {
      const plugin = fullPlugin("probe");
      return loadPlugin(host, plugin).then(() => plugin.api!);
    };
    expect((await apiOf(open.host)).storageDir("carnatic")).toBe("/notes/.orlumi/carnatic");
    expect((await apiOf(closed.host)).storageDir("carnatic")).toBeNull();
  });

  it("draws a panel on refresh and ignores an unknown panel", async () => {
    const { host, calls } = setUp();
    const plugin = fullPlugin("backlinks");
    await loadPlugin(host, plugin);
    plugin.api!.refreshPanel("backlinks");
    plugin.api!.refreshPanel("nothing");
    expect(calls.filter((call) => call.startsWith("render"))).toEqual(["render backlinks"]);
  });
});

describe("hook runners", () => {
  it("skips a throwing note-open hook and runs the rest in order", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { host } = setUp();
    const seen: string[] = [];
    host.noteOpenHooks.push(
      () => seen.push("a"),
      () => {
        throw new Error("bad hook");
      },
      () => Promise.reject(new Error("bad async hook")),
      (note) => seen.push(note.path),
    );
    runNoteOpenHooks(host, { path: "/n.md", content: "" });
    expect(seen).toEqual(["a", "/n.md"]);
  });

  it("stops at the first before-save hook that saved, and passes a throw to the caller", async () => {
    const { host } = setUp();
    const seen: string[] = [];
    host.beforeSaveHooks.push(
      async () => {
        seen.push("first");
        return false;
      },
      async () => {
        seen.push("second");
        return true;
      },
      async () => {
        seen.push("third");
        return true;
      },
    );
    await expect(runBeforeSaveHooks(host, { path: "/n.md", content: "x" })).resolves.toBe(true);
    expect(seen).toEqual(["first", "second"]);

    host.beforeSaveHooks.splice(0, 3, () => Promise.reject("disk full"));
    await expect(runBeforeSaveHooks(host, { path: "/n.md", content: "x" })).rejects.toBe("disk full");
    host.beforeSaveHooks.splice(0, 1);
    await expect(runBeforeSaveHooks(host, { path: "/n.md", content: "x" })).resolves.toBe(false);
  });

  it("appends providers' hits for new paths and skips a failing provider", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { host } = setUp();
    const hit = (path: string): SearchHit => ({ path, rel: path, title: path, line: 1, preview: "", count: 1 });
    host.searchProviders.push(
      () => Promise.resolve([hit("a"), hit("c")]),
      () => Promise.reject(new Error("offline")),
      () => Promise.resolve([hit("c"), hit("d")]),
    );
    const results = await runSearchProviders(host, "raga", [hit("a"), hit("b")]);
    expect(results.map((found) => found.path)).toEqual(["a", "b", "c", "d"]);
  });
});
