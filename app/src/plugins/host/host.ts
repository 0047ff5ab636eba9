// The plugin host: the page's registries, loading and unloading of plugins,
// and the API object each loaded plugin receives. It reaches the page only
// through the ShellAccess it is given, so it runs in tests without a DOM.

import type { Extension } from "@codemirror/state";
import { runGuarded } from "../../lib";
import { strings } from "./strings";
import type {
  BeforeSaveHook,
  CommandList,
  NoteHook,
  PaletteEntry,
  PanelSpec,
  Plugin,
  PluginApi,
  PluginRecord,
  PreviewTransform,
  SearchProvider,
  TemplateSpec,
  VaultHook,
} from "./types";

/** What the host needs from the shell: the API's forwarded members, and the side panels and editor slot. */
export type ShellAccess = Pick<
  PluginApi,
  | "editor"
  | "setDocument"
  | "invoke"
  | "getCurrentPath"
  | "getVaultRoot"
  | "getFiles"
  | "openPath"
  | "refreshFiles"
  | "insertAtCursor"
  | "replaceSelection"
  | "setStatus"
> & {
  /** Puts the whole list into the main editor's plugin slot. */
  setPluginExtensions(extensions: readonly Extension[]): void;
  /** Adds a side tab and pane; returns the function that draws the panel. */
  addPanel(panel: PanelSpec): () => void;
  /** Removes the side tab and pane of a panel. */
  removePanel(id: string): void;
  /** Activates the first side tab when none is active. */
  ensureActiveSideTab(): void;
  /** Creates a new note from a template. */
  createFromTemplate(template: TemplateSpec): void;
};

/** The registries of the page and the plugins loaded into them. */
export interface PluginHost {
  readonly shell: ShellAccess;
  /** Every plugin the page knows, in load order. */
  readonly builtinPlugins: readonly Plugin[];
  /** The palette's command list: the shell's own first, then the plugins' in load order. */
  readonly commands: CommandList;
  readonly pluginExtensions: Extension[];
  readonly previewTransforms: PreviewTransform[];
  /** Side-tab id -> the function that draws its pane. */
  readonly panelRenderers: Map<string, () => void>;
  readonly searchProviders: SearchProvider[];
  readonly noteOpenHooks: NoteHook[];
  readonly noteSaveHooks: NoteHook[];
  readonly vaultLoadHooks: VaultHook[];
  readonly beforeSaveHooks: BeforeSaveHook[];
  /** Plugin id -> what it registered; a plugin is loaded exactly while it is here. */
  readonly loadedPlugins: Map<string, PluginRecord>;
  /** Ids of the plugins whose load function has not finished yet. */
  readonly loadingPlugins: Set<string>;
}

/** A host over the palette's command list, with empty plugin registries. */
export function createPluginHost(shell: ShellAccess, builtinPlugins: readonly Plugin[], commands: CommandList): PluginHost {
  return {
    shell,
    builtinPlugins,
    commands,
    pluginExtensions: [],
    previewTransforms: [],
    panelRenderers: new Map(),
    searchProviders: [],
    noteOpenHooks: [],
    noteSaveHooks: [],
    vaultLoadHooks: [],
    beforeSaveHooks: [],
    loadedPlugins: new Map(),
    loadingPlugins: new Set(),
  };
}

function newRecord(id: string): PluginRecord {
  return {
    id,
    commandIds: new Set(),
    panelIds: [],
    exts: [],
    transforms: [],
    templateIds: [],
    searchFns: [],
    noteOpen: [],
    noteSave: [],
    vaultLoad: [],
    beforeSave: [],
  };
}

/** The palette's id of the entry a template adds. */
export function templateCommandId(templateId: string): string {
  return `tpl.${templateId}`;
}

/** The first palette entry with the id, or undefined. */
export function findCommand(host: PluginHost, id: string): PaletteEntry | undefined {
  return host.commands.find(id);
}

/**
 * Runs a palette entry, keeping a failure of its action from escaping as an
 * unhandled error: the console gets it, as for any other guarded callback.
 */
export function runEntry(entry: PaletteEntry): void {
  runGuarded(entry.run, "command failed:", entry.id ?? entry.t);
}

/** Runs the first palette entry with the id; false when there is none. */
export function runCommandById(host: PluginHost, id: string): boolean {
  const entry = findCommand(host, id);
  if (entry) {
    runEntry(entry);
  }
  return entry !== undefined;
}

/** The API bound to one plugin's record. */
export function makePluginApi(host: PluginHost, record: PluginRecord): PluginApi {
  const { shell } = host;
  return {
    registerCommand(command) {
      host.commands.add({ t: command.title, h: command.hint ?? "", run: command.run, id: command.id });
      record.commandIds.add(command.id);
    },
    registerEditorExtension(extension) {
      host.pluginExtensions.push(extension);
      record.exts.push(extension);
    },
    registerPreviewTransform(transform) {
      host.previewTransforms.push(transform);
      record.transforms.push(transform);
    },
    registerPanel(panel) {
      host.panelRenderers.set(panel.id, shell.addPanel(panel));
      record.panelIds.push(panel.id);
    },
    registerTemplate(template) {
      host.commands.add({
        t: strings.templateCommand(template.title),
        h: "",
        run: () => shell.createFromTemplate(template),
        id: templateCommandId(template.id),
      });
      record.templateIds.push(template.id);
    },
    registerSearchProvider(provider) {
      host.searchProviders.push(provider);
      record.searchFns.push(provider);
    },
    onNoteOpen(hook) {
      host.noteOpenHooks.push(hook);
      record.noteOpen.push(hook);
    },
    onNoteSave(hook) {
      host.noteSaveHooks.push(hook);
      record.noteSave.push(hook);
    },
    onVaultLoad(hook) {
      host.vaultLoadHooks.push(hook);
      record.vaultLoad.push(hook);
    },
    onBeforeSave(hook) {
      host.beforeSaveHooks.push(hook);
      record.beforeSave.push(hook);
    },
    setDocument: (text) => shell.setDocument(text),
    get editor() {
      return shell.editor;
    },
    invoke: (cmd, args) => shell.invoke(cmd, args),
    getCurrentPath: () => shell.getCurrentPath(),
    getVaultRoot: () => shell.getVaultRoot(),
    getFiles: () => shell.getFiles(),
    openPath: (path, line) => shell.openPath(path, line),
    refreshFiles: () => shell.refreshFiles(),
    insertAtCursor: (text) => shell.insertAtCursor(text),
    replaceSelection: (text) => shell.replaceSelection(text),
    setStatus: (text) => shell.setStatus(text),
    refreshPanel(id) {
      host.panelRenderers.get(id)?.();
    },
    runCommand(id) {
      if (!runCommandById(host, id)) {
        shell.setStatus(strings.unknownCommand(id));
      }
    },
    storageDir(name) {
      const root = shell.getVaultRoot();
      return root === "" ? null : `${root}/.orlumi/${name}`;
    },
  };
}

function removeEach<T>(list: T[], items: readonly T[]): void {
  for (const item of items) {
    const at = list.indexOf(item);
    if (at >= 0) {
      list.splice(at, 1);
    }
  }
}

/**
 * Takes out of the registries everything a record holds, each entry compared
 * by identity; the editor's slot is refilled only when `refillSlot` says so.
 */
function removeRegistrations(host: PluginHost, record: PluginRecord, refillSlot: boolean): void {
  host.commands.remove(new Set([...record.commandIds, ...record.templateIds.map(templateCommandId)]));
  for (const panelId of record.panelIds) {
    host.shell.removePanel(panelId);
    host.panelRenderers.delete(panelId);
  }
  removeEach(host.pluginExtensions, record.exts);
  if (refillSlot) {
    host.shell.setPluginExtensions(host.pluginExtensions);
  }
  removeEach(host.previewTransforms, record.transforms);
  removeEach(host.searchProviders, record.searchFns);
  removeEach(host.noteOpenHooks, record.noteOpen);
  removeEach(host.noteSaveHooks, record.noteSave);
  removeEach(host.vaultLoadHooks, record.vaultLoad);
  removeEach(host.beforeSaveHooks, record.beforeSave);
}

/**
 * Loads a plugin unless it is loaded or already loading: calls onload
 * (awaited) or register (not awaited) with a new API, records the plugin as
 * loaded and refills the editor's plugin slot. A load function that fails
 * leaves the plugin not loaded and nothing of it behind: what it registered
 * before failing is taken out again, so a later load does not duplicate it.
 */
export async function loadPlugin(host: PluginHost, plugin: Plugin): Promise<void> {
  if (host.loadedPlugins.has(plugin.id) || host.loadingPlugins.has(plugin.id)) {
    return;
  }
  const record = newRecord(plugin.id);
  const api = makePluginApi(host, record);
  host.loadingPlugins.add(plugin.id);
  try {
    if (plugin.onload) {
      await plugin.onload(api);
    } else if (plugin.register) {
      // Not awaited; a later failure of its promise is only reported.
      const result = plugin.register(api);
      if (result instanceof Promise) {
        result.catch((error: unknown) => console.error("plugin load failed:", plugin.id, error));
      }
    }
  } catch (error) {
    console.error("plugin load failed:", plugin.id, error);
    // Another plugin's load while this one waited may have put its editor
    // extensions into the slot: the slot is refilled without them.
    removeRegistrations(host, record, record.exts.length > 0);
    host.shell.ensureActiveSideTab();
    return;
  } finally {
    host.loadingPlugins.delete(plugin.id);
  }
  host.loadedPlugins.set(plugin.id, record);
  host.shell.setPluginExtensions(host.pluginExtensions);
}

/** Unloads a plugin: its onunload first, then everything its record holds, compared by identity. */
export async function unloadPlugin(host: PluginHost, id: string): Promise<void> {
  const record = host.loadedPlugins.get(id);
  if (!record) {
    return;
  }
  const plugin = host.builtinPlugins.find((candidate) => candidate.id === id);
  if (plugin?.onunload) {
    try {
      await plugin.onunload();
    } catch (error) {
      console.error("plugin onunload failed:", id, error);
    }
  }
  // A second unload that started while onunload ran has done the rest.
  if (host.loadedPlugins.get(id) !== record) {
    return;
  }
  removeRegistrations(host, record, true);
  host.loadedPlugins.delete(id);
  host.shell.ensureActiveSideTab();
}

/**
 * Whether a plugin is on: one that is not core always is; a core plugin by
 * its stored switch when that is neither null nor absent (by its truth
 * value), else unless its default says otherwise.
 */
export function pluginEnabled(plugin: Plugin, switches: ReadonlyMap<string, unknown>): boolean {
  if (!plugin.core) {
    return true;
  }
  const stored = switches.get(plugin.id);
  return stored === null || stored === undefined ? plugin.defaultEnabled !== false : Boolean(stored);
}

/**
 * The plugins to load when the page starts: every plugin that is not core,
 * and every core plugin whose switch is on. No workspace is open then, so a
 * core plugin is on unless its default says otherwise.
 */
export function pluginsEnabledAtStart(plugins: readonly Plugin[]): Plugin[] {
  return plugins.filter((plugin) => pluginEnabled(plugin, new Map()));
}

/** Starts loading the plugins one after the other, without waiting for any of them. */
export function startPlugins(host: PluginHost): void {
  for (const plugin of pluginsEnabledAtStart(host.builtinPlugins)) {
    void loadPlugin(host, plugin);
  }
}
