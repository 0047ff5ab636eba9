// The open workspace as the page holds it: its folder, its listing, and its
// settings (editor preferences and tag colours) with the rules that read them
// from a loaded config and write them back. One store keeps it all. No DOM.

import type { FileEntry, NoteMetaDto, VaultEntryDto, WorkspaceConfig } from "../../backend/records";
import { isRecord, lastSegment } from "../../lib";
import { defaultEditorPrefs, readEditorPrefs, type EditorPrefs } from "../editor/model";

export { keymapProblem, workspaceConfigProblem } from "./config-file";

/** A settings file of a workspace folder: root/.orlumi/name. */
export function workspaceSettingsPath(root: string, name: "config.json" | "keymap.json"): string {
  return `${root}/.orlumi/${name}`;
}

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

/** The prefix of a note of the encrypted vault: "vault:" and its path inside the vault. */
export const VAULT_PREFIX = "vault:";

/** A note of the encrypted vault as a row of the listing. */
export function vaultFileEntry(entry: VaultEntryDto): FileEntry {
  return {
    name: lastSegment(entry.rel),
    path: `${VAULT_PREFIX}${entry.rel}`,
    rel: entry.rel,
    modified: entry.modified,
    title: entry.title,
    excerpt: entry.excerpt,
    tags: Array.isArray(entry.tags) ? [...entry.tags] : [],
    status: entry.status ?? null,
    pinned: entry.pinned === true,
    encrypted: true,
    tasksDone: 0,
    tasksTotal: 0,
  };
}

/** The open workspace. */
export interface WorkspaceState {
  /** The open folder; "" while none is open. */
  readonly vaultRoot: string;
  /** The current listing: plain notes, then notes of the encrypted vault. */
  readonly fileListing: readonly FileEntry[];
  /** The preferences and tag colours in force. */
  readonly settings: Readonly<WorkspaceSettings>;
  /**
   * Raised by every folder opening: work started for an earlier folder (a
   * slow listing, its settings) sees a newer value and leaves the page alone.
   */
  readonly generation: number;
}

function initialState(): WorkspaceState {
  return { vaultRoot: "", fileListing: [], settings: { tagColors: {}, editorPrefs: { ...defaultEditorPrefs } }, generation: 0 };
}

let state: WorkspaceState = initialState();

/** The open workspace as it is now. */
export function workspaceState(): WorkspaceState {
  return state;
}

/** Makes `root` the open folder; its listing and settings follow as they load. Answers the opening's generation. */
export function folderOpened(root: string): number {
  state = { ...state, vaultRoot: root, generation: state.generation + 1 };
  return state.generation;
}

/** Whether nothing newer has been opened since the opening of that generation. */
export function isCurrentOpening(generation: number): boolean {
  return state.generation === generation;
}

/** Replaces the listing. */
export function listingLoaded(listing: readonly FileEntry[]): void {
  state = { ...state, fileListing: [...listing] };
}

/** A note's tags, status and pin were written: its listing entry takes them. Answers the updated entry, if listed. */
export function entryMetaChanged(path: string, meta: NoteMetaDto): FileEntry | undefined {
  let updated: FileEntry | undefined;
  const fileListing = state.fileListing.map((entry) => {
    if (entry.path !== path) {
      return entry;
    }
    updated = { ...entry, tags: [...meta.tags], status: meta.status, pinned: meta.pinned };
    return updated;
  });
  if (updated) {
    state = { ...state, fileListing };
  }
  return updated;
}

/** Replaces the settings with a folder's loaded ones. */
export function settingsLoaded(loaded: WorkspaceSettings): void {
  state = { ...state, settings: { tagColors: { ...loaded.tagColors }, editorPrefs: { ...loaded.editorPrefs } } };
}

/** Changes one editor preference. */
export function setEditorPref<K extends keyof EditorPrefs>(key: K, value: EditorPrefs[K]): void {
  state = { ...state, settings: { ...state.settings, editorPrefs: { ...state.settings.editorPrefs, [key]: value } } };
}

/** Gives a tag its own colour. */
export function setTagColor(tag: string, colour: string): void {
  state = { ...state, settings: { ...state.settings, tagColors: { ...state.settings.tagColors, [tag]: colour } } };
}

/** Back to no open folder and the default settings. */
export function resetWorkspace(): void {
  state = initialState();
}
