// The open workspace as the page holds it: its folder, its listing, and its
// settings (editor preferences and tag colours) with the rules that read them
// from a loaded config and write them back. One store keeps it all. No DOM.

import type { FileEntry, WorkspaceConfig } from "../../backend/records";
import { isRecord } from "../../lib";
import { defaultEditorPrefs, readEditorPrefs, type EditorPrefs } from "../editor/model";

/** Tag -> colour text, kept beside the editor preferences. */
export type TagColors = Record<string, string>;

/** The settings record of a workspace as the page holds it. */
export interface WorkspaceSettings {
  tagColors: TagColors;
  editorPrefs: EditorPrefs;
}

/** Reads a loaded workspace config; anything unreadable gives the defaults. */
export function readWorkspaceConfig(answer: unknown): WorkspaceSettings {
  if (!isRecord(answer)) {
    return { tagColors: {}, editorPrefs: { ...defaultEditorPrefs } };
  }
  const tagColors: TagColors = {};
  if (isRecord(answer.tagColors)) {
    for (const [tag, colour] of Object.entries(answer.tagColors)) {
      if (typeof colour === "string") {
        tagColors[tag] = colour;
      }
    }
  }
  return { tagColors, editorPrefs: readEditorPrefs(answer.editor) };
}

/** The record `save_workspace_config` takes. */
export function workspaceConfigRecord(settings: WorkspaceSettings): WorkspaceConfig {
  return { tagColors: { ...settings.tagColors }, editor: { ...settings.editorPrefs } };
}

/** The open workspace. */
export interface WorkspaceState {
  /** The open folder; "" while none is open. */
  readonly root: string;
  /** The current listing: plain notes, then notes of the encrypted vault. */
  readonly listing: readonly FileEntry[];
  /** The preferences and tag colours in force. */
  readonly settings: Readonly<WorkspaceSettings>;
}

function initialState(): WorkspaceState {
  return { root: "", listing: [], settings: { tagColors: {}, editorPrefs: { ...defaultEditorPrefs } } };
}

let state: WorkspaceState = initialState();

/** The open workspace as it is now. */
export function workspaceState(): WorkspaceState {
  return state;
}

/** Makes `root` the open folder; its listing and settings follow as they load. */
export function folderOpened(root: string): void {
  state = { ...state, root };
}

/** Replaces the listing. */
export function listingLoaded(listing: readonly FileEntry[]): void {
  state = { ...state, listing: [...listing] };
}

/** Replaces the settings with a folder's loaded ones. */
export function settingsLoaded(loaded: WorkspaceSettings): void {
  state = { ...state, settings: { tagColors: { ...loaded.tagColors }, editorPrefs: { ...loaded.editorPrefs } } };
}

/** Changes one editor preference. */
export function setEditorPref<K extends keyof EditorPrefs>(key: K, value: EditorPrefs[K]): void {
  state = { ...state, settings: { ...state.settings, editorPrefs: { ...state.settings.editorPrefs, [key]: value } } };
}

/** Back to no open folder and the default settings. */
export function resetWorkspace(): void {
  state = initialState();
}
