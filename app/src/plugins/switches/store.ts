// The switches of the open workspace, and loading or unloading the core
// plugins to match them.

import { errorText, writeFile } from "../../backend";
import { readSettingsFile, writeSettingsFile } from "../../shell/settings-files";
import { currentHost, loadPlugin, pluginEnabled, unloadPlugin } from "../host";
import { corePluginsPath, corePluginStateProblem, corePluginStateText, readCorePluginState } from "./model";
import { strings } from "./strings";

// Empty at start-up, so every core plugin is on until a folder says otherwise.
let switches = new Map<string, unknown>();

/** The switches in force: those read at the last folder opening plus every switch made since. */
export function corePluginState(): ReadonlyMap<string, unknown> {
  return switches;
}

/**
 * Reads the open folder's switches (a missing, unreadable or broken file
 * holds none; one that is there is reported) and loads or unloads the core
 * plugins, in list order, each awaited, to match them.
 */
export async function applyCorePluginState(): Promise<void> {
  const host = currentHost();
  const root = host.shell.getVaultRoot();
  const text = root === "" ? null : await readSettingsFile(corePluginsPath(root), corePluginStateProblem);
  switches = text === null ? new Map() : readCorePluginState(text);
  for (const plugin of host.builtinPlugins) {
    if (!plugin.core) {
      continue;
    }
    const on = pluginEnabled(plugin, switches);
    const loaded = host.loadedPlugins.has(plugin.id);
    if (on && !loaded) {
      await loadPlugin(host, plugin);
    } else if (!on && loaded) {
      await unloadPlugin(host, plugin.id);
    }
  }
}

/**
 * Switches a plugin on or off: stores the switch (in the open folder's file
 * too, when a folder is open) and loads or unloads the plugin, awaited. A
 * failed write is reported in the status line; the switch still applies
 * for this run. A file that could not be read is kept beside it first, or
 * left alone.
 */
export async function setCorePluginEnabled(id: string, on: boolean): Promise<void> {
  const host = currentHost();
  switches.set(id, on);
  const root = host.shell.getVaultRoot();
  if (root !== "") {
    try {
      const path = corePluginsPath(root);
      const contents = corePluginStateText(switches);
      await writeSettingsFile(path, () => writeFile({ path, contents }));
    } catch (error) {
      host.shell.setStatus(`${strings.writeError}: ${errorText(error)}`);
    }
  }
  const plugin = host.builtinPlugins.find((candidate) => candidate.id === id);
  if (!plugin) {
    return;
  }
  if (on) {
    await loadPlugin(host, plugin);
  } else {
    await unloadPlugin(host, id);
  }
}
