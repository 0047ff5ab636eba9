// The encrypted key file of the assistant and its cryptography: a salt, and
// each provider's API key sealed with AES-GCM under a key derived from the
// user's passphrase by PBKDF2. Only sealed keys are ever written.

import { isRecord } from "../../../lib";
import { expected, jsonSettingsProblem, wrongType } from "../../../shell/settings-files/model";

/** The key file's content, in the order it is written. */
export interface AiKeyStore {
  /** Base64 of the 16 salt bytes; null before a passphrase was created. */
  salt: string | null;
  /** Provider id -> sealed key, in the file's order. */
  keys: Record<string, unknown>;
}

/** The key file's name inside the assistant's storage folder. */
export const KEYS_FILE = "keys.json";

/** The mark that begins a sealed key, the same as the note envelope's. */
export const SEALED_MARK = "ORLUMI-ENC:v1:";

/** PBKDF2 rounds for the wrapping key. */
export const KDF_ITERATIONS = 210_000;

const SALT_BYTES = 16;
const IV_BYTES = 12;
const TAG_BYTES = 16;

/** An empty store: no salt, no key. */
export function emptyKeyStore(): AiKeyStore {
  return { salt: null, keys: {} };
}

/** The store a file's text holds; anything unreadable counts as an empty store. */
export function readKeyStore(text: string): AiKeyStore {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return emptyKeyStore();
  }
  if (!isRecord(parsed)) {
    return emptyKeyStore();
  }
  const { salt, keys } = parsed;
  return { salt: typeof salt === "string" && salt !== "" ? salt : null, keys: isRecord(keys) ? { ...keys } : {} };
}

/**
 * Why a key file's text cannot be read as a store, or null when it can. A
 * salt or keys of the wrong type would be read as none, and the next write
 * would replace what the file holds, so they count as unreadable too.
 */
export function keyStoreProblem(text: string): string | null {
  return jsonSettingsProblem(text, (value) => {
    if (!isRecord(value)) {
      return wrongType("the file", value, expected.object);
    }
    const { salt, keys } = value;
    if (salt !== undefined && salt !== null && typeof salt !== "string") {
      return wrongType('"salt"', salt, expected.text);
    }
    if (keys !== undefined && keys !== null && !isRecord(keys)) {
      return wrongType('"keys"', keys, expected.object);
    }
    return null;
  });
}

/** The file's text: salt, then keys, two-space indent. */
export function keyStoreText(store: AiKeyStore): string {
  return JSON.stringify({ salt: store.salt, keys: store.keys }, null, 2);
}

/** Standard Base64, with padding. */
export function toBase64(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) {
    binary += String.fromCharCode(byte);
  }
  return btoa(binary);
}

/** The bytes of standard Base64; throws on anything else. */
export function fromBase64(text: string): Uint8Array<ArrayBuffer> {
  return Uint8Array.from(atob(text), (char) => char.charCodeAt(0));
}

/** 16 fresh random salt bytes, as the file holds them. */
export function newSalt(): string {
  return toBase64(crypto.getRandomValues(new Uint8Array(SALT_BYTES)));
}

/**
 * The wrapping key of a passphrase (its UTF-8 bytes, as typed) and the
 * file's salt: PBKDF2-HMAC-SHA-256, an AES-GCM key of 256 bits that cannot
 * be exported. Rejects when the salt is not Base64.
 */
export async function deriveAiKey(passphrase: string, salt: string): Promise<CryptoKey> {
  const material = await crypto.subtle.importKey("raw", new TextEncoder().encode(passphrase) as Uint8Array<ArrayBuffer>, "PBKDF2", false, [
    "deriveKey",
  ]);
  return crypto.subtle.deriveKey(
    { name: "PBKDF2", salt: fromBase64(salt), iterations: KDF_ITERATIONS, hash: "SHA-256" },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

/** A key sealed under the wrapping key, with a fresh initialisation vector each time. */
export async function sealAiKey(wrapping: CryptoKey, key: string): Promise<string> {
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: "AES-GCM", iv }, wrapping, new TextEncoder().encode(key) as Uint8Array<ArrayBuffer>),
  );
  const joined = new Uint8Array(IV_BYTES + sealed.length);
  joined.set(iv);
  joined.set(sealed, IV_BYTES);
  return SEALED_MARK + toBase64(joined);
}

/** The key a sealed value holds; rejects when it is not one or does not open under the wrapping key. */
export async function openAiKey(wrapping: CryptoKey, sealed: unknown): Promise<string> {
  if (typeof sealed !== "string" || !sealed.startsWith(SEALED_MARK)) {
    throw new Error("not a sealed key");
  }
  const bytes = fromBase64(sealed.slice(SEALED_MARK.length));
  if (bytes.length < IV_BYTES + TAG_BYTES) {
    throw new Error("sealed key too short");
  }
  const plain = await crypto.subtle.decrypt({ name: "AES-GCM", iv: bytes.subarray(0, IV_BYTES) }, wrapping, bytes.subarray(IV_BYTES));
  return new TextDecoder("utf-8", { fatal: true }).decode(plain);
}
