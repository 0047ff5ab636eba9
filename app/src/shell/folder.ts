// Opening a workspace folder: the listing and the folder's own settings.

import { invoke, openDialog } from "../ipc";
import { runVaultLoadHooks } from "../plugins/host";
import { host, mainEditor } from "./context";
import { documents } from "./documents";
import { applyKeymap } from "./keymap";
import { updatePathbar } from "./layout";
import type { FileEntry } from "./records";
import { applyEditorPrefs, loadCustomCss, loadKeymapFile, loadWorkspaceConfig } from "./settings";
import { failureText, setStatus } from "./status";
import { strings } from "./strings";

/** The notes of a folder, as `list_vault` answers. */
export async function listNotes(root: string): Promise<FileEntry[]> {
  const entries = await invoke<FileEntry[] | null>("list_vault", { root });
  return Array.isArray(entries) ? entries : [];
}

/**
 * Asks for a folder, lists its notes and loads its settings: editor
 * preferences, custom style sheet and key map. Settings that fail to load
 * give their defaults without a message.
 */
export async function openNotesFolder(): Promise<void> {
  let chosen: string | string[] | null;
  try {
    chosen = await openDialog({ directory: true });
  } catch (error) {
    setStatus(failureText(strings.vaultError, error));
    return;
  }
  if (typeof chosen !== "string") {
    return;
  }
  documents.vaultRoot = chosen;
  try {
    documents.fileListing = await listNotes(chosen);
    await loadWorkspaceConfig(chosen);
    applyEditorPrefs(mainEditor());
    await loadCustomCss(chosen);
    applyKeymap(await loadKeymapFile(chosen));
    setStatus(strings.folderOpened(documents.fileListing.length));
    updatePathbar();
    runVaultLoadHooks(host(), { root: documents.vaultRoot, files: documents.fileListing });
  } catch (error) {
    setStatus(failureText(strings.vaultError, error));
  }
}
