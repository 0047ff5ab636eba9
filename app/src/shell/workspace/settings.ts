// The open workspace's settings files: editor preferences and tag colours,
// the key map and the custom style sheet, read when a folder opens. Each
// reader answers what it read, and the caller applies it, so that a folder
// opening overtaken by a newer one applies nothing.

import { loadCustomCss, loadKeymap, loadWorkspaceConfig, saveWorkspaceConfig as saveConfig } from "../../backend";
import { isRecord } from "../../lib";
import { applyEditorPrefs as applyToEditor, mainEditor } from "../editor";
import { readSettingsFile, writeSettingsFile } from "../settings-files";
import {
  keymapProblem,
  readWorkspaceConfig,
  workspaceConfigProblem,
  workspaceConfigRecord,
  workspaceSettingsPath,
  workspaceState,
  type WorkspaceSettings,
} from "./model";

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
 * quick changes can never leave an older record on disk last. A config.json
 * that could not be read is kept beside it first, or left alone.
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
    const config = workspaceConfigRecord(settings);
    return writeSettingsFile(workspaceSettingsPath(root, "config.json"), () => saveConfig({ root, config })).catch(() => undefined);
  });
}

/**
 * The folder's config.json: preferences and tag colours, the defaults when it
 * fails. A file that is there but could not be read is reported.
 */
export async function readWorkspaceSettings(root: string): Promise<WorkspaceSettings> {
  let answer: unknown = null;
  try {
    answer = await loadWorkspaceConfig({ root });
  } catch {
    answer = null;
  }
  await readSettingsFile(workspaceSettingsPath(root, "config.json"), (text) => workspaceConfigProblem(text, answer));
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

/** The folder's key map, or an empty one when it is missing or fails (a file that is there is reported). */
export async function readKeymapFile(root: string): Promise<Record<string, unknown>> {
  await readSettingsFile(workspaceSettingsPath(root, "keymap.json"), keymapProblem, "read only");
  try {
    const answer: unknown = await loadKeymap({ root });
    return isRecord(answer) ? answer : {};
  } catch {
    return {};
  }
}
