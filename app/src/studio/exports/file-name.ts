// The default file name of a block's exports.

import type { NotationMeta } from "../notation";
import { exportTexts } from "./strings";

/**
 * The base name of a block's export files: its `kriti` header, else its
 * `raga`, else "score", with every run of characters other than ASCII
 * letters, digits, "_" and "-" replaced by one "-" ("Bhairavi / Adi" gives
 * "Bhairavi-Adi").
 */
export function scoreFileBase(meta: NotationMeta): string {
  const name = meta.kriti || meta.raga || exportTexts.defaultFileBase;
  return name.replace(/[^A-Za-z0-9_-]+/g, "-");
}
