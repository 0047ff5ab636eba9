// The back end's commands, one typed function each. The table below is the
// only place in the page that spells a command's name; a wrong name or a
// wrong argument key fails to compile. Each function rejects with the back
// end's error string, unchanged.

import { type Channel, invoke, prepare, sendPrepared } from "./ipc";
import type {
  AnalyzeDto,
  ChatMsg,
  EditDto,
  FileEntry,
  MigrationDto,
  NoteMetaDto,
  SearchHit,
  VaultEntryDto,
  VaultGraph,
  WorkspaceConfig,
} from "./records";

/** The arguments of a command that takes none. */
export type NoArgs = Record<string, never>;

/**
 * The bytes of a file or a clip. They cross as a JSON array of byte values
 * either way; a `Uint8Array` has its digits written straight into the
 * request's text, without an array of numbers made first.
 */
export type ByteArg = Uint8Array | number[];

/** The request to a language-model service, shared by the chat commands. */
export interface ChatArgs {
  provider: string;
  model: string;
  baseUrl?: string | null;
  apiKey?: string | null;
  system?: string | null;
  messages: ChatMsg[];
}

/** Every command: its argument record and its result. */
export interface CommandTable {
  take_pending_open: { args: NoArgs; result: string | null };
  list_vault: { args: { root: string }; result: FileEntry[] };
  load_document: { args: { path: string }; result: string };
  save_document: { args: { path: string; original: string; edits: EditDto[] }; result: null };
  write_file: { args: { path: string; contents: string }; result: null };
  write_bytes: { args: { path: string; bytes: ByteArg }; result: null };
  read_file_bytes: { args: { path: string }; result: number[] };
  search_vault: { args: { root: string; query: string }; result: SearchHit[] };
  get_vault_graph: { args: { root: string }; result: VaultGraph };
  get_or_create_daily_note: { args: { root: string; date: string; folder: string; template: string }; result: string };
  set_note_meta: { args: { path: string; tags: string[]; status?: string | null; pinned: boolean }; result: NoteMetaDto };
  analyze: { args: { source: string }; result: AnalyzeDto };
  render_html: { args: { source: string }; result: string };
  render_fragment: { args: { text: string }; result: string };
  export_docx: { args: { path: string; source: string }; result: null };
  save_asset: { args: { notePath: string; name: string; bytes: ByteArg }; result: string };
  import_asset: { args: { notePath: string; srcPath: string }; result: string };
  asset_data_uri: { args: { baseDir: string; rel: string }; result: string };
  load_workspace_config: { args: { root: string }; result: WorkspaceConfig };
  save_workspace_config: { args: { root: string; config: WorkspaceConfig }; result: null };
  load_keymap: { args: { root: string }; result: Record<string, string> };
  load_custom_css: { args: { root: string }; result: string };
  shred_file: { args: { path: string }; result: null };
  note_is_protected: { args: { path: string }; result: boolean };
  note_protect: { args: { path: string; password: string }; result: null };
  note_unlock: { args: { path: string; password: string }; result: string };
  note_save: { args: { path: string; content: string }; result: null };
  note_lock: { args: { path: string }; result: null };
  note_remove_protection: { args: { path: string; password: string }; result: null };
  encrypt_at_rest: { args: { path: string; contents: string }; result: null };
  vault_exists: { args: { root: string }; result: boolean };
  vault_legacy_present: { args: { root: string }; result: boolean };
  vault_status: { args: NoArgs; result: boolean };
  vault_create: { args: { root: string; passphrase: string }; result: string };
  vault_unlock: { args: { root: string; passphrase: string }; result: null };
  vault_recover: { args: { root: string; code: string }; result: null };
  vault_rotate: { args: { newPassphrase: string }; result: null };
  vault_remember: { args: NoArgs; result: null };
  vault_forget: { args: { root: string }; result: null };
  vault_auto_unlock: { args: { root: string }; result: boolean };
  vault_lock: { args: NoArgs; result: null };
  vault_list: { args: NoArgs; result: VaultEntryDto[] };
  vault_load: { args: { rel: string }; result: string };
  vault_save: { args: { rel: string; content: string }; result: null };
  vault_delete: { args: { rel: string }; result: null };
  vault_search: { args: { query: string }; result: SearchHit[] };
  vault_migrate: { args: { root: string; passphrase: string }; result: MigrationDto };
  vault_asset_data_uri: { args: { rel: string }; result: string };
  ai_chat: { args: ChatArgs; result: string };
  ai_chat_stream: { args: ChatArgs & { onChunk: Channel<string> }; result: null };
  ai_ollama_models: { args: { baseUrl?: string | null; apiKey?: string | null }; result: string[] };
  play_audio: { args: { bytes: ByteArg }; result: null };
  play_audio_bg: { args: { bytes: ByteArg }; result: null };
  stop_audio: { args: NoArgs; result: null };
  separate_vocals: { args: { inputPath: string; outputPath: string; modelPath: string }; result: string };
}

/** The name of a command. */
export type CommandName = keyof CommandTable;
/** The argument record of a command. */
export type CommandArgs<C extends CommandName> = CommandTable[C]["args"];
/** What a command answers. */
export type CommandResult<C extends CommandName> = CommandTable[C]["result"];

/** Calls a command by name with its argument record. */
export type CallCommand = <C extends CommandName>(name: C, args: CommandArgs<C>) => Promise<CommandResult<C>>;

/** Calls a command over the page's connection; the plugin API hands this to plugins as `invoke`. */
export function callCommand<C extends CommandName>(name: C, args: CommandArgs<C>): Promise<CommandResult<C>> {
  return invoke<CommandResult<C>>(name, args as Record<string, unknown>);
}

/**
 * A command's request written once, and the function that sends it, as often
 * as needed: a clip sent again and again (a loop, the drone's copies) is not
 * written anew each time, and each copy leaves the moment it is sent.
 */
function prepareCommand<C extends CommandName>(name: C, args: CommandArgs<C>): () => Promise<CommandResult<C>> {
  const request = prepare(name, args as Record<string, unknown>);
  return () => sendPrepared<CommandResult<C>>(request);
}

/** A command's function; its `prepare` writes the request once, to be sent as often as needed. */
export interface PreparableCommand<C extends CommandName> {
  (args: CommandArgs<C>): Promise<CommandResult<C>>;
  prepare(args: CommandArgs<C>): () => Promise<CommandResult<C>>;
}

function preparableCommand<C extends CommandName>(name: C): PreparableCommand<C> {
  return Object.assign(command(name), { prepare: (args: CommandArgs<C>) => prepareCommand(name, args) });
}

/** The commands that take no arguments. */
type CommandWithoutArgs = { [C in CommandName]: CommandArgs<C> extends NoArgs ? C : never }[CommandName];

function command<C extends CommandName>(name: C): (args: CommandArgs<C>) => Promise<CommandResult<C>> {
  return (args) => callCommand(name, args);
}

function commandWithoutArgs<C extends CommandWithoutArgs>(name: C): () => Promise<CommandResult<C>> {
  return () => callCommand(name, {} as CommandArgs<C>);
}

// --- launch -----------------------------------------------------------------

/** The file named at launch or sent before the page listened; answered once, then null. */
export const takePendingOpen = commandWithoutArgs("take_pending_open");

// --- workspace --------------------------------------------------------------

/** The notes of a folder. */
export const listVault = command("list_vault");
/** A note's text. */
export const loadDocument = command("load_document");
/** Saves a note by replacing byte ranges of the text it was loaded with. */
export const saveDocument = command("save_document");
/** Writes a text file whole. */
export const writeFile = command("write_file");
/** Writes a file's bytes whole. */
export const writeBytes = command("write_bytes");
/** A file's bytes. */
export const readFileBytes = command("read_file_bytes");
/** Finds notes of a folder by text. */
export const searchVault = command("search_vault");
/** The folder's link graph. */
export const getVaultGraph = command("get_vault_graph");
/** The path of the day's note, created from the template when missing. */
export const getOrCreateDailyNote = command("get_or_create_daily_note");
/** Rewrites a note's tags, status and pin in its front matter. */
export const setNoteMeta = command("set_note_meta");
/** A note's blocks, problems and outline. */
export const analyze = command("analyze");
/** A note as a whole HTML page. */
export const renderHtml = command("render_html");
/** A Markdown text as an HTML fragment. */
export const renderFragment = command("render_fragment");
/** Writes a note as a Word document. */
export const exportDocx = command("export_docx");
/** Stores bytes as an asset of a note; answers the path to link. */
export const saveAsset = command("save_asset");
/** Copies a file in as an asset of a note; answers the path to link. */
export const importAsset = command("import_asset");
/** An asset as a data: address. */
export const assetDataUri = command("asset_data_uri");
/** The folder's settings; the defaults when it has none. */
export const loadWorkspaceConfig = command("load_workspace_config");
/** Stores the folder's settings. */
export const saveWorkspaceConfig = command("save_workspace_config");
/** The folder's key map (id -> combination). */
export const loadKeymap = command("load_keymap");
/** The folder's own style sheet, "" when none. */
export const loadCustomCss = command("load_custom_css");
/** Overwrites a file, then removes it. */
export const shredFile = command("shred_file");

// --- protected notes --------------------------------------------------------

/** Whether a note is password-protected. */
export const noteIsProtected = command("note_is_protected");
/** Protects a note with a password. */
export const noteProtect = command("note_protect");
/** A protected note's text, its key kept for saving. */
export const noteUnlock = command("note_unlock");
/** Saves an unlocked protected note, encrypted. */
export const noteSave = command("note_save");
/** Forgets an unlocked note's key. */
export const noteLock = command("note_lock");
/** Removes a note's password. */
export const noteRemoveProtection = command("note_remove_protection");
/** Writes a text file encrypted with the key of an unlocked note. */
export const encryptAtRest = command("encrypt_at_rest");

// --- the encrypted vault ----------------------------------------------------

/** Whether the folder has an encrypted vault. */
export const vaultExists = command("vault_exists");
/** Whether the folder has a vault of the old format to migrate. */
export const vaultLegacyPresent = command("vault_legacy_present");
/** Whether the vault is unlocked. */
export const vaultStatus = commandWithoutArgs("vault_status");
/** Creates and unlocks a vault; answers its recovery code, once. */
export const vaultCreate = command("vault_create");
/** Unlocks the vault with its passphrase. */
export const vaultUnlock = command("vault_unlock");
/** Unlocks the vault with its recovery code. */
export const vaultRecover = command("vault_recover");
/** Changes the passphrase of the unlocked vault. */
export const vaultRotate = command("vault_rotate");
/** Remembers the unlocked vault's key in the keychain. */
export const vaultRemember = commandWithoutArgs("vault_remember");
/** Forgets the folder's remembered key. */
export const vaultForget = command("vault_forget");
/** Unlocks with the remembered key; false when there is none. */
export const vaultAutoUnlock = command("vault_auto_unlock");
/** Locks the vault. */
export const vaultLock = commandWithoutArgs("vault_lock");
/** The notes of the unlocked vault. */
export const vaultList = commandWithoutArgs("vault_list");
/** A note of the vault. */
export const vaultLoad = command("vault_load");
/** Saves a note into the vault. */
export const vaultSave = command("vault_save");
/** Deletes a note of the vault. */
export const vaultDelete = command("vault_delete");
/** Finds notes of the vault by text. */
export const vaultSearch = command("vault_search");
/** Moves an old-format vault into a new one. */
export const vaultMigrate = command("vault_migrate");
/** An asset of the vault as a data: address. */
export const vaultAssetDataUri = command("vault_asset_data_uri");

// --- language models --------------------------------------------------------

/** A language model's whole reply. */
export const aiChat = command("ai_chat");
/** A language model's reply, streamed in pieces to `onChunk`; null once all have arrived. */
export const aiChatStream = command("ai_chat_stream");
/** The models of an Ollama server. */
export const aiOllamaModels = command("ai_ollama_models");

// --- sound ------------------------------------------------------------------

/** Plays a WAV file's bytes. */
export const playAudio = preparableCommand("play_audio");
/** Plays a WAV file's bytes as the background loop. */
export const playAudioBg = preparableCommand("play_audio_bg");
/** Stops all sound. */
export const stopAudio = commandWithoutArgs("stop_audio");
/** Separates the voice of a recording into a new file; answers that file's path. */
export const separateVocals = command("separate_vocals");
