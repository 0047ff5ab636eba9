// Opening a workspace folder: the listing and the folder's own settings.

import { listVault, openDialog, type FileEntry } from "../../backend";
import { currentHost, runVaultLoadHooks } from "../../plugins/host";
import { applyKeymap } from "../actions";
import { failureText, setStatus } from "../frame";
import {
  applyEditorPrefs,
  folderOpened,
  listingLoaded,
  loadCustomCss,
  loadKeymapFile,
  loadWorkspaceConfig,
  workspaceState,
} from "../workspace";
import { updatePathbar } from "./pathbar";
import { strings } from "./strings";

/** The notes of a folder, as `list_vault` answers. */
export async function listNotes(root: string): Promise<FileEntry[]> {
  const entries: FileEntry[] | null = await listVault({ root });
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
  folderOpened(chosen);
  try {
    listingLoaded(await listNotes(chosen));
    await loadWorkspaceConfig(chosen);
    applyEditorPrefs();
    await loadCustomCss(chosen);
    applyKeymap(await loadKeymapFile(chosen));
    const { root, listing } = workspaceState();
    setStatus(strings.folderOpened(listing.length));
    updatePathbar();
    runVaultLoadHooks(currentHost(), { root, files: [...listing] });
  } catch (error) {
    setStatus(failureText(strings.vaultError, error));
  }
}
