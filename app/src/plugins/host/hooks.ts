// Running the plugins' hook lists, transforms and search providers. Each
// callback runs in its own guard: one that fails is skipped and the next runs.

import type { SearchHit } from "../../backend/records";
import { runGuarded } from "../../lib";
import type { PluginHost } from "./host";
import type { NoteContext, VaultContext } from "./types";

function guarded(what: string, call: () => unknown): void {
  runGuarded(call, `${what} failed:`);
}

/** Calls the note-open hooks in order, without waiting for them. */
export function runNoteOpenHooks(host: PluginHost, note: NoteContext): void {
  for (const hook of [...host.noteOpenHooks]) {
    guarded("note-open hook", () => hook(note));
  }
}

/** Calls the note-save hooks in order, without waiting for them. */
export function runNoteSaveHooks(host: PluginHost, note: NoteContext): void {
  for (const hook of [...host.noteSaveHooks]) {
    guarded("note-save hook", () => hook(note));
  }
}

/** Calls the vault-load hooks in order, without waiting for them. */
export function runVaultLoadHooks(host: PluginHost, vault: VaultContext): void {
  for (const hook of [...host.vaultLoadHooks]) {
    guarded("vault-load hook", () => hook(vault));
  }
}

/**
 * Offers a save to the before-save hooks, each awaited in order. True when a
 * hook answered true: it saved the note itself and the save is done. A hook
 * that throws ends the save: the error reaches the caller.
 */
export async function runBeforeSaveHooks(host: PluginHost, note: NoteContext): Promise<boolean> {
  for (const hook of [...host.beforeSaveHooks]) {
    if ((await hook(note)) === true) {
      return true;
    }
  }
  return false;
}

/** Runs the preview transforms in order over rendered HTML below `root`. */
export function runPreviewTransforms(host: PluginHost, root: HTMLElement): void {
  for (const transform of [...host.previewTransforms]) {
    guarded("preview transform", () => transform(root));
  }
}

/**
 * Adds the search providers' hits to the back end's: each provider in order is
 * awaited with the query, and its hits whose path is not among the results so
 * far are appended; a provider that fails is skipped.
 */
export async function runSearchProviders(host: PluginHost, query: string, hits: readonly SearchHit[]): Promise<SearchHit[]> {
  const results = [...hits];
  const seen = new Set(results.map((hit) => hit.path));
  for (const provider of [...host.searchProviders]) {
    let found: SearchHit[];
    try {
      found = await provider(query);
    } catch (error) {
      console.error("search provider failed:", error);
      continue;
    }
    for (const hit of Array.isArray(found) ? found : []) {
      if (!seen.has(hit.path)) {
        seen.add(hit.path);
        results.push(hit);
      }
    }
  }
  return results;
}
