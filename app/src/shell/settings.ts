// The open workspace's settings: editor preferences and tag colours, the key
// map and the custom style sheet, loaded when a folder opens.

import type { EditorView } from "@codemirror/view";
import { invoke } from "../ipc";
import { documents } from "./documents";
import { applyEditorPrefs as applyToEditor } from "./editor";
import { defaultEditorPrefs, readWorkspaceConfig, workspaceConfigRecord, type EditorPrefs, type TagColors } from "./prefs";

/** The preferences and tag colours in force. */
export const settings = {
  editorPrefs: { ...defaultEditorPrefs } as EditorPrefs,
  tagColors: {} as TagColors,
};

/** Applies the preferences in force to the main editor and the page. */
export function applyEditorPrefs(view: EditorView): void {
  applyToEditor(view, document.documentElement, settings.editorPrefs);
}

/**
 * Stores the preferences and tag colours in the open folder; without one they
 * live in memory only. Not awaited by callers; a failure is ignored.
 */
export function saveWorkspaceConfig(): void {
  const root = documents.vaultRoot;
  if (root === "") {
    return;
  }
  const config = workspaceConfigRecord({ tagColors: settings.tagColors, editorPrefs: settings.editorPrefs });
  invoke("save_workspace_config", { root, config }).catch(() => undefined);
}

/** Reads the folder's config.json: preferences and tag colours, the defaults when it fails. */
export async function loadWorkspaceConfig(root: string): Promise<void> {
  let answer: unknown = null;
  try {
    answer = await invoke("load_workspace_config", { root });
  } catch {
    answer = null;
  }
  const loaded = readWorkspaceConfig(answer);
  settings.tagColors = loaded.tagColors;
  settings.editorPrefs = loaded.editorPrefs;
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
    const answer = await invoke<unknown>("load_custom_css", { root });
    text = typeof answer === "string" ? answer : "";
  } catch {
    text = "";
  }
  setCustomCss(text);
}

/** The folder's key map, or an empty one when it is missing or fails. */
export async function loadKeymapFile(root: string): Promise<Record<string, unknown>> {
  try {
    const answer = await invoke<unknown>("load_keymap", { root });
    return typeof answer === "object" && answer !== null && !Array.isArray(answer) ? (answer as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}
