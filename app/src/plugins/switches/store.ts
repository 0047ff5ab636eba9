// The switches of the open workspace, and loading or unloading the core
// plugins to match them.

import { errorText, loadDocument, writeFile } from "../../backend";
import { currentHost, loadPlugin, pluginEnabled, unloadPlugin } from "../host";
import { corePluginsPath, corePluginStateText, readCorePluginState } from "./model";
import { strings } from "./strings";

// Empty at start-up, so every core plugin is on until a folder says otherwise.
let switches = new Map<string, unknown>();

/** The switches in force: those read at the last folder opening plus every switch made since. */
export function corePluginState(): ReadonlyMap<string, unknown> {
  return switches;
}

/**
 * Reads the open folder's switches (a missing, unreadable or broken file
 * holds none) and loads or unloads the core plugins, in list order, each
 * awaited, to match them.
 */
export async function applyCorePluginState(): Promise<void> {
  const host = currentHost();
  const root = host.shell.getVaultRoot();
  let text: string | null = null;
  try {
    text = root === "" ? null : await loadDocument({ path: corePluginsPath(root) });
  } catch {
    text = null;
  }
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
 * for this run.
 */
export async function setCorePluginEnabled(id: string, on: boolean): Promise<void> {
  const host = currentHost();
  switches.set(id, on);
  const root = host.shell.getVaultRoot();
  if (root !== "") {
    try {
      await writeFile({ path: corePluginsPath(root), contents: corePluginStateText(switches) });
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
