// The open workspace's settings files: editor preferences and tag colours,
// the key map and the custom style sheet, read when a folder opens.

import { loadCustomCss as loadCustomCssText, loadKeymap, loadWorkspaceConfig as loadConfig, saveWorkspaceConfig as saveConfig } from "../../backend";
import { isRecord } from "../../lib";
import { applyEditorPrefs as applyToEditor, mainEditor } from "../editor";
import { readWorkspaceConfig, settingsLoaded, workspaceConfigRecord, workspaceState } from "./model";

/** Applies the preferences in force to the main editor and the page. */
export function applyEditorPrefs(): void {
  applyToEditor(mainEditor(), document.documentElement, workspaceState().settings.editorPrefs);
}

/**
 * Stores the preferences and tag colours in the open folder; without one they
 * live in memory only. Not awaited by callers; a failure is ignored.
 */
export function saveWorkspaceConfig(): void {
  const { root, settings } = workspaceState();
  if (root === "") {
    return;
  }
  saveConfig({ root, config: workspaceConfigRecord(settings) }).catch(() => undefined);
}

/** Reads the folder's config.json: preferences and tag colours, the defaults when it fails. */
export async function loadWorkspaceConfig(root: string): Promise<void> {
  let answer: unknown = null;
  try {
    answer = await loadConfig({ root });
  } catch {
    answer = null;
  }
  settingsLoaded(readWorkspaceConfig(answer));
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

/** Reads the folder's custom.css into the page; none when it fails. */
export async function loadCustomCss(root: string): Promise<void> {
  let text = "";
  try {
    const answer: unknown = await loadCustomCssText({ root });
    text = typeof answer === "string" ? answer : "";
  } catch {
    text = "";
  }
  setCustomCss(text);
}

/** The folder's key map, or an empty one when it is missing or fails. */
export async function loadKeymapFile(root: string): Promise<Record<string, unknown>> {
  try {
    const answer: unknown = await loadKeymap({ root });
    return isRecord(answer) ? answer : {};
  } catch {
    return {};
  }
}
