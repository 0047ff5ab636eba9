// The open workspace's settings files: editor preferences and tag colours,
// the key map and the custom style sheet, read when a folder opens. Each
// reader answers what it read, and the caller applies it, so that a folder
// opening overtaken by a newer one applies nothing.

import { loadCustomCss, loadKeymap, loadWorkspaceConfig, saveWorkspaceConfig as saveConfig } from "../../backend";
import { isRecord } from "../../lib";
import { applyEditorPrefs as applyToEditor, mainEditor } from "../editor";
import { readWorkspaceConfig, workspaceConfigRecord, workspaceState, type WorkspaceSettings } from "./model";

/** Applies the preferences in force to the main editor and the page. */
export function applyEditorPrefs(): void {
  applyToEditor(mainEditor(), document.documentElement, workspaceState().settings.editorPrefs);
}

/** The saves of the settings, one after the other. */
let saving: Promise<unknown> = Promise.resolve();

/**
 * Stores the preferences and tag colours in the open folder; without one they
 * live in memory only. Not awaited by callers; a failure is ignored. Saves
 * go one at a time, each with the settings in force when it starts, so that
 * quick changes can never leave an older record on disk last.
 */
export function saveWorkspaceConfig(): void {
  const root = workspaceState().vaultRoot;
  if (root === "") {
    return;
  }
  saving = saving.then(() => {
    const { vaultRoot, settings } = workspaceState();
    if (vaultRoot !== root) {
      return undefined;
    }
    return saveConfig({ root, config: workspaceConfigRecord(settings) }).catch(() => undefined);
  });
}

/** The folder's config.json: preferences and tag colours, the defaults when it fails. */
export async function readWorkspaceSettings(root: string): Promise<WorkspaceSettings> {
  let answer: unknown = null;
  try {
    answer = await loadWorkspaceConfig({ root });
  } catch {
    answer = null;
  }
  return readWorkspaceConfig(answer);
}

const CUSTOM_CSS_ID = "orlumi-custom-css";

/** Puts the workspace's own style rules ("" for none) on top of the page's. */
export function setCustomCss(text: string): void {
  let style = document.getElementById(CUSTOM_CSS_ID);
  if (!style) {
    style = document.createElement("style");
    style.id = CUSTOM_CSS_ID;
    document.head.append(style);
  }
  style.textContent = text;
}

/** The folder's custom.css, "" when it is missing or fails. */
export async function readCustomCss(root: string): Promise<string> {
  try {
    const answer: unknown = await loadCustomCss({ root });
    return typeof answer === "string" ? answer : "";
  } catch {
    return "";
  }
}

/** The folder's key map, or an empty one when it is missing or fails. */
export async function readKeymapFile(root: string): Promise<Record<string, unknown>> {
  try {
    const answer: unknown = await loadKeymap({ root });
    return isRecord(answer) ? answer : {};
  } catch {
    return {};
  }
}
