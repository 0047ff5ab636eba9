// Password-protected notes, as far as this build knows them: the key of an
// unlocked note is dropped once the note is open nowhere.

import { noteLock } from "../../backend";
import { noteLocked, unusedUnlocked } from "./model";

/** Drops the kept key of an unlocked protected note that no tab and no editor shows any more. */
export function lockIfUnused(path: string): void {
  if (!unusedUnlocked(path)) {
    return;
  }
  noteLocked(path);
  noteLock({ path }).catch(() => undefined);
}
