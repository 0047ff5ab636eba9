// The assistant's key store in memory: the key file as read, the wrapping
// key while unlocked, and the keys it opened. Unlocked on demand with the
// user's passphrase, locked again whenever the workspace is (re)loaded.
//
// The passphrase is dropped as soon as the wrapping key is derived; the
// plain keys live only here, and leave only as a request's key. Nothing the
// user typed goes to the status line. A lock raises the generation, so that
// an unlock or a load still running for the folder before is dropped.

import { strings } from "../strings";
import { type AiKeyStore, deriveAiKey, emptyKeyStore, keyStoreText, newSalt, openAiKey, readKeyStore, sealAiKey } from "./key-file";
import { type AiProviderRow, aiProvider } from "./providers";

/** What the key store needs of the page. */
export interface KeyStoreIo {
  /** Whether a folder is open, and so a key file can be kept. */
  folderOpen(): boolean;
  /** The key file's text; rejects when it is missing or cannot be read. */
  read(): Promise<string>;
  /** Writes the key file; rejects with the failure's text. */
  write(text: string): Promise<void>;
  /** Asks for the passphrase (twice when `confirm`); null when cancelled. */
  askPassphrase(title: string, confirm: boolean): Promise<string | null>;
  /** Asks for a key; its trimmed text, or null when cancelled. */
  askValue(title: string, placeholder: string): Promise<string | null>;
  setStatus(text: string): void;
  /** The key states changed: the panel is to be drawn again. */
  changed(): void;
}

interface KeyState {
  store: AiKeyStore;
  read: boolean;
  wrapping: CryptoKey | null;
  plain: Map<string, string>;
  generation: number;
}

let state: KeyState = { store: emptyKeyStore(), read: false, wrapping: null, plain: new Map(), generation: 0 };
let io: KeyStoreIo | null = null;
let loading: Promise<void> | null = null;
let unlocking: Promise<boolean> | null = null;
const ensuring = new Map<string, Promise<boolean>>();

/** Connects the key store to the page; called once at registration (and by tests). */
export function connectKeyStore(page: KeyStoreIo): void {
  io = page;
  lockAiKeys();
}

function page(): KeyStoreIo {
  if (!io) {
    throw new Error("the key store is not connected");
  }
  return io;
}

/** The decrypted key of a provider, or null. */
export function aiKey(providerId: string): string | null {
  return state.plain.get(providerId) ?? null;
}

/** Whether a sealed key of the provider is stored. */
export function hasStoredKey(providerId: string): boolean {
  return Object.hasOwn(state.store.keys, providerId);
}

/** Whether the key file has been read since the last lock. */
export function aiKeysRead(): boolean {
  return state.read;
}

/** Forgets the wrapping key and every opened key; the file is read again when next needed. */
export function lockAiKeys(): void {
  state = { store: emptyKeyStore(), read: false, wrapping: null, plain: new Map(), generation: state.generation + 1 };
  loading = null;
  unlocking = null;
  ensuring.clear();
}

/** Reads the key file; a missing or unreadable one, or no folder, is an empty store. */
export function loadAiKeys(): Promise<void> {
  const generation = state.generation;
  loading ??= (async () => {
    let store = emptyKeyStore();
    if (page().folderOpen()) {
      try {
        store = readKeyStore(await page().read());
      } catch {
        // No key file yet.
      }
    }
    if (generation === state.generation) {
      state = { ...state, store, read: true, wrapping: null, plain: new Map() };
      loading = null;
    }
  })();
  return loading;
}

async function readIfNeeded(): Promise<void> {
  if (!state.read) {
    await loadAiKeys();
  }
}

/** Writes the store; answers the failure's text, or null when it was written. */
async function save(store: AiKeyStore): Promise<string | null> {
  if (!page().folderOpen()) {
    return null;
  }
  try {
    await page().write(keyStoreText(store));
    return null;
  } catch (error) {
    return String(error);
  }
}

async function unlock(): Promise<boolean> {
  const generation = state.generation;
  const current = () => generation === state.generation;
  await readIfNeeded();
  if (!current()) {
    return false;
  }
  if (!page().folderOpen()) {
    page().setStatus(strings.openFolderForKeys);
    return false;
  }
  const { salt } = state.store;
  if (salt === null) {
    const passphrase = await page().askPassphrase(strings.createPassphraseTitle, true);
    if (passphrase === null || !current()) {
      return false;
    }
    const made = newSalt();
    const wrapping = await deriveAiKey(passphrase, made);
    if (!current()) {
      return false;
    }
    const store = { ...state.store, salt: made };
    const failure = await save(store);
    if (!current()) {
      return false;
    }
    if (failure !== null) {
      page().setStatus(strings.keysNotSaved(failure));
      return false;
    }
    state = { ...state, store, wrapping };
    return true;
  }
  const passphrase = await page().askPassphrase(strings.unlockTitle, false);
  if (passphrase === null || !current()) {
    return false;
  }
  let wrapping: CryptoKey;
  try {
    wrapping = await deriveAiKey(passphrase, salt);
  } catch {
    // A salt that is no Base64: no passphrase can open this file.
    page().setStatus(strings.wrongPassphrase);
    return false;
  }
  const sealed = Object.entries(state.store.keys);
  const plain = new Map<string, string>();
  for (const [index, [providerId, value]] of sealed.entries()) {
    try {
      plain.set(providerId, await openAiKey(wrapping, value));
    } catch {
      // Only the first key tells a wrong passphrase; a later one that does not open stays locked.
      if (index === 0) {
        if (current()) {
          page().setStatus(strings.wrongPassphrase);
        }
        return false;
      }
    }
  }
  if (!current()) {
    return false;
  }
  state = { ...state, wrapping, plain };
  return true;
}

/**
 * Makes the wrapping key available, creating the store (salt and
 * passphrase) on first use. Answers whether the store is unlocked.
 * Requests that need it meanwhile share the one passphrase prompt.
 */
export function unlockAiKeys(): Promise<boolean> {
  if (state.wrapping !== null) {
    return Promise.resolve(true);
  }
  if (unlocking === null) {
    const running = unlock().finally(() => {
      if (unlocking === running) {
        unlocking = null;
      }
    });
    unlocking = running;
  }
  return unlocking;
}

/** The placeholder of a provider's key field: the beginning its keys carry, where known. */
export function keyPlaceholder(providerId: string): string {
  return strings.keyPrefixes[providerId] ?? strings.keyPlaceholder;
}

/** Asks for a provider's key, seals it and stores it. */
export async function setAiKey(providerId: string): Promise<void> {
  const row = aiProvider(providerId);
  if (!(await unlockAiKeys())) {
    return;
  }
  const generation = state.generation;
  const key = await page().askValue(strings.enterKeyTitle(row.label), keyPlaceholder(providerId));
  if (key === null || generation !== state.generation || state.wrapping === null) {
    return;
  }
  const sealed = await sealAiKey(state.wrapping, key);
  if (generation !== state.generation) {
    return;
  }
  const store = { ...state.store, keys: { ...state.store.keys, [providerId]: sealed } };
  state.plain.set(providerId, key);
  const failure = await save(store);
  if (generation !== state.generation) {
    return;
  }
  if (failure !== null) {
    // The key serves until the workspace is loaded again, but it is not stored.
    page().setStatus(strings.keyNotSaved(row.label, failure));
  } else {
    state = { ...state, store };
    page().setStatus(strings.keySaved(row.label));
  }
  page().changed();
}

async function ensure(row: AiProviderRow): Promise<boolean> {
  await readIfNeeded();
  if (hasStoredKey(row.id)) {
    if (!(await unlockAiKeys())) {
      return false;
    }
    if (aiKey(row.id) === null) {
      page().setStatus(strings.keyUndecryptable(row.label));
      return false;
    }
    return true;
  }
  await setAiKey(row.id);
  return aiKey(row.id) !== null;
}

/**
 * Whether a request to the provider may go ahead: at once for a provider
 * that needs no key, else once its key is open (asking for the passphrase,
 * or for the key when none is stored). Requests for one provider made
 * meanwhile share the question.
 */
export function ensureAiKey(providerId: string): Promise<boolean> {
  const row = aiProvider(providerId);
  if (!row.needsKey || aiKey(row.id) !== null) {
    return Promise.resolve(true);
  }
  let running = ensuring.get(row.id);
  if (!running) {
    const started = ensure(row).finally(() => {
      if (ensuring.get(row.id) === started) {
        ensuring.delete(row.id);
      }
    });
    running = started;
    ensuring.set(row.id, running);
  }
  return running;
}

/** Deletes a provider's key, from the file and from memory; no passphrase needed. */
export async function removeAiKey(providerId: string): Promise<void> {
  const row = aiProvider(providerId);
  await readIfNeeded();
  const generation = state.generation;
  const keys = { ...state.store.keys };
  delete keys[providerId];
  const store = { ...state.store, keys };
  const failure = await save(store);
  if (generation !== state.generation) {
    return;
  }
  if (failure !== null) {
    page().setStatus(strings.keyNotRemoved(row.label, failure));
    return;
  }
  state.plain.delete(providerId);
  state = { ...state, store };
  page().setStatus(strings.keyRemoved(row.label));
  page().changed();
}

/** The panel's words for the key of a provider: ready, locked, optional or missing. */
export function keyStateText(row: AiProviderRow, decrypted: boolean, stored: boolean): string {
  if (decrypted) {
    return strings.keyReady;
  }
  if (stored) {
    return strings.keyLocked;
  }
  return row.allowsKey && !row.needsKey ? strings.keyOptional : strings.keyMissing;
}

/** The key manager's words for a provider's key. */
export function managerStateText(decrypted: boolean, stored: boolean): string {
  if (decrypted) {
    return strings.managerReady;
  }
  return stored ? strings.managerStored : strings.managerNotSet;
}
