// The plugin interface: what a plugin is, what it registers and the API it gets.

import type { Extension } from "@codemirror/state";
import type { EditorView } from "@codemirror/view";
import type { CallCommand } from "../../backend";
import type { FileEntry, SearchHit } from "../../backend/records";

/** A palette command as a plugin registers it. */
export interface PaletteCommand {
  id: string;
  title: string;
  hint?: string;
  run: () => unknown;
}

/** An entry of the palette's command list: title, hint (may be ""), action and optional id. */
export interface PaletteEntry {
  t: string;
  h: string;
  run: () => unknown;
  id?: string;
}

/**
 * The palette's command list as the host changes it. The shell's action
 * registry provides it; commands keep their list order.
 */
export interface CommandList {
  /** Appends a command at the end of the list. */
  add(entry: PaletteEntry): void;
  /** Removes every command whose id is in the set; commands without an id stay. */
  remove(ids: ReadonlySet<string>): void;
  /** The first command with the id, or undefined. */
  find(id: string): PaletteEntry | undefined;
}

/** A side panel: a tab in the side rail and a pane in the sidebar. */
export interface PanelSpec {
  id: string;
  title: string;
  /** SVG markup of the tab's icon; it comes from the plugin's own code. */
  icon: string;
  /** Draws the panel into its list element. */
  render: (list: HTMLElement) => unknown;
}

/** A note template offered as "New note — <title>". */
export interface TemplateSpec {
  id: string;
  title: string;
  /** The complete text of a new note. */
  body: string;
}

/** Finds notes for a query, besides the back end's search. */
export type SearchProvider = (query: string) => Promise<SearchHit[]>;

/** Rewrites rendered note HTML below an element in place. */
export type PreviewTransform = (root: HTMLElement) => unknown;

/** A note and its text, as hooks receive it. */
export interface NoteContext {
  /** A file path or a "vault:" address. */
  path: string;
  content: string;
}

/** The open workspace and its listing, as the vault-load hooks receive it. */
export interface VaultContext {
  root: string;
  files: FileEntry[];
}

/** A callback on a note. */
export type NoteHook = (note: NoteContext) => unknown;
/** A callback on a loaded workspace. */
export type VaultHook = (vault: VaultContext) => unknown;
/** A callback that may take a save over: true means it saved the note itself. */
export type BeforeSaveHook = (note: NoteContext) => Promise<boolean> | boolean;

/** The one object through which a plugin reaches the application. */
export interface PluginApi {
  registerCommand(command: PaletteCommand): void;
  registerEditorExtension(extension: Extension): void;
  registerPreviewTransform(transform: PreviewTransform): void;
  registerPanel(panel: PanelSpec): void;
  registerTemplate(template: TemplateSpec): void;
  registerSearchProvider(provider: SearchProvider): void;
  onNoteOpen(hook: NoteHook): void;
  onNoteSave(hook: NoteHook): void;
  onVaultLoad(hook: VaultHook): void;
  onBeforeSave(hook: BeforeSaveHook): void;
  /** Replaces the main editor's whole text without marking the note modified. */
  setDocument(text: string): void;
  /** The main editor view. */
  readonly editor: EditorView;
  /** Calls a back-end command; rejects with its error string. */
  invoke: CallCommand;
  getCurrentPath(): string | null;
  /** The open workspace folder; "" while none is open. */
  getVaultRoot(): string;
  getFiles(): FileEntry[];
  /** Starts opening a note, optionally at a 1-based line; does not wait. */
  openPath(path: string, line?: number): void;
  /** Starts re-reading the listing; does not wait. */
  refreshFiles(): void;
  /** Inserts at the head of the main selection, leaving a selected range in place. */
  insertAtCursor(text: string): void;
  /** Replaces the main selection's range. */
  replaceSelection(text: string): void;
  setStatus(text: string): void;
  /** Draws a panel again, whether or not it is shown. */
  refreshPanel(id: string): void;
  /** Runs the first palette entry with the id. */
  runCommand(id: string): void;
  /** The workspace's ".orlumi/<name>" folder, or null while no folder is open. Creates nothing. */
  storageDir(name: string): string | null;
}

/** A plugin: a plain object of the interface's own code. */
export interface Plugin {
  id: string;
  name?: string;
  description?: string;
  /** A core plugin can be switched off per workspace. */
  core?: boolean;
  /** For a core plugin with no stored switch: it loads unless this is false. */
  defaultEnabled?: boolean;
  /** Load function; awaited. */
  onload?: (api: PluginApi) => unknown;
  /** Load function used when there is no onload; not awaited. */
  register?: (api: PluginApi) => unknown;
  /** Called first on unload; awaited. */
  onunload?: () => unknown;
}

/** Everything one loaded plugin registered, so that unloading removes exactly that. */
export interface PluginRecord {
  id: string;
  commandIds: Set<string>;
  panelIds: string[];
  exts: Extension[];
  transforms: PreviewTransform[];
  templateIds: string[];
  searchFns: SearchProvider[];
  noteOpen: NoteHook[];
  noteSave: NoteHook[];
  vaultLoad: VaultHook[];
  beforeSave: BeforeSaveHook[];
}
