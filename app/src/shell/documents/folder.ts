// Opening a workspace folder: its listing (with the notes of an open
// encrypted vault) and its own settings, and reading the listing again.

import { listVault, openDialog, vaultAutoUnlock, vaultList, vaultStatus, type FileEntry } from "../../backend";
import { currentHost, runVaultLoadHooks } from "../../plugins/host";
import { applyCorePluginState } from "../../plugins/switches";
import { applyKeymap } from "../actions";
import { failureText, setStatus } from "../frame";
import {
  applyEditorPrefs,
  folderOpened,
  isCurrentOpening,
  listingLoaded,
  readCustomCss,
  readKeymapFile,
  readWorkspaceSettings,
  setCustomCss,
  settingsLoaded,
  vaultFileEntry,
  workspaceState,
} from "../workspace";
import { tabsCleared } from "./model";
import { updatePathbar } from "./pathbar";
import { lockIfUnused } from "./protected";
import { strings } from "./strings";
import { renderTabs } from "./tabs";
import { confirmLeave } from "./unsaved";
import { documentViews } from "./views";

/** The notes of an open encrypted vault as listing rows; none when it is locked or cannot be read. */
async function vaultNotes(): Promise<FileEntry[]> {
  try {
    if ((await vaultStatus()) !== true) {
      return [];
    }
    const entries = await vaultList();
    return Array.isArray(entries) ? entries.map(vaultFileEntry) : [];
  } catch {
    return [];
  }
}

/**
 * The listing of a folder: its notes as `list_vault` answers (a failure goes
 * to the caller), then the notes of the encrypted vault when one is open.
 */
export async function listNotes(root: string): Promise<FileEntry[]> {
  const entries: FileEntry[] | null = await listVault({ root });
  const plain = Array.isArray(entries) ? entries : [];
  return [...plain, ...(await vaultNotes())];
}

function runVaultLoad(): void {
  const { vaultRoot, fileListing } = workspaceState();
  runVaultLoadHooks(currentHost(), { root: vaultRoot, files: [...fileListing] });
}

/**
 * Reads the open folder's listing again and redraws the browser; nothing
 * while no folder is open. A failure of `list_vault` reaches the caller. A
 * listing of a folder that is no longer open is dropped.
 */
export async function refreshListing(): Promise<void> {
  const { vaultRoot, generation } = workspaceState();
  if (vaultRoot === "") {
    return;
  }
  const listing = await listNotes(vaultRoot);
  if (!isCurrentOpening(generation)) {
    return;
  }
  listingLoaded(listing);
  documentViews().listingChanged();
  runVaultLoad();
}

/**
 * Asks for a folder and opens it: a remembered encrypted vault is unlocked,
 * the notes are listed, tabs and the browser's filters start afresh, and the
 * folder's settings are loaded (editor preferences and tag colours, custom
 * style sheet, the core plugins' switches, key map). Settings that fail to
 * load give their defaults; a settings file that is there but cannot be read
 * is named in a notice. When another folder is opened before this one is
 * done, this one stops and shows nothing.
 */
export async function openNotesFolder(): Promise<void> {
  let chosen: string | string[] | null;
  try {
    chosen = await openDialog({ directory: true });
  } catch (error) {
    setStatus(failureText(strings.vaultError, error));
    return;
  }
  if (typeof chosen !== "string" || !(await confirmLeave())) {
    return;
  }
  const root = chosen;
  const generation = folderOpened(root);
  const current = (): boolean => isCurrentOpening(generation);
  try {
    await vaultAutoUnlock({ root }).catch(() => false);
    if (!current()) {
      return;
    }
    const listing = await listNotes(root);
    if (!current()) {
      return;
    }
    listingLoaded(listing);
    // Protected notes whose tabs go are open nowhere now: their keys go too.
    for (const closed of tabsCleared()) {
      lockIfUnused(closed);
    }
    renderTabs();
    documentViews().folderOpened();

    const settings = await readWorkspaceSettings(root);
    if (!current()) {
      return;
    }
    settingsLoaded(settings);
    applyEditorPrefs();
    const css = await readCustomCss(root);
    if (!current()) {
      return;
    }
    setCustomCss(css);
    const keymap = await readKeymapFile(root);
    if (!current()) {
      return;
    }
    // The plugins first, so that the key map also binds the commands of a
    // core plugin this folder switches on.
    await applyCorePluginState();
    if (!current()) {
      return;
    }
    applyKeymap(keymap);

    documentViews().listingChanged();
    setStatus(strings.folderOpened(workspaceState().fileListing.length));
    updatePathbar();
    runVaultLoad();
  } catch (error) {
    if (current()) {
      setStatus(failureText(strings.vaultError, error));
    }
  }
}

/** Starts reading the listing again without waiting for it (the plugins' `refreshFiles`); a failure shows "vault error: …". */
export function refreshFiles(): void {
  refreshListing().catch((error: unknown) => setStatus(failureText(strings.vaultError, error)));
}
