// What the key store's prompts accept.

import { strings } from "../strings";

/** Shortest passphrase a new key store takes. */
export const MIN_PASSPHRASE_LENGTH = 6;

/**
 * Why a passphrase cannot go yet, or null when it can. A new one (with its
 * confirmation) needs six characters and a matching second entry; one that
 * unlocks only has to be non-empty. Blanks count as typed.
 */
export function passphraseProblem(first: string, confirmation: string | null): string | null {
  if (first === "") {
    return strings.enterPassphrase;
  }
  if (confirmation === null) {
    return null;
  }
  if (first.length < MIN_PASSPHRASE_LENGTH) {
    return strings.passphraseTooShort;
  }
  return first === confirmation ? null : strings.passphraseMismatch;
}

/** Why a key cannot go yet: only blanks; else null. */
export function valueProblem(value: string): string | null {
  return value.trim() === "" ? strings.enterValue : null;
}
