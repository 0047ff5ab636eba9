// What the assistant knows of API keys. The encrypted key store is not in
// this build: no key is ever at hand, and every request goes without one, so
// a provider that needs a key answers with the back end's missing-key text
// ("Claude API key required", "API key required", "Gemini API key
// required") before anything is sent.

import { strings } from "../strings";
import type { AiProviderRow } from "./providers";

/** The decrypted key of a provider, or null. */
export function aiKey(_providerId: string): string | null {
  return null;
}

/** Whether a request to the provider may go ahead; it always may while there is no key store to ask. */
export function ensureAiKey(_providerId: string): Promise<boolean> {
  return Promise.resolve(true);
}

/** Whether a sealed key of the provider is stored. */
export function hasStoredKey(_providerId: string): boolean {
  return false;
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
