// The provenance line that MusicXML and LilyPond scores carry.

import { provenanceKey, provenanceNote, provenanceTable, type NotationMeta } from "../notation";
import { exportTexts } from "./strings";

/**
 * The block's provenance as one text: the key, " (" note ")" when the header
 * carries a note, and the draft suffix for a draft; undefined when the key is
 * not one of the provenance table.
 */
export function provenanceText(meta: NotationMeta): string | undefined {
  const key = provenanceKey(meta);
  const row = provenanceTable.get(key);
  if (row === undefined) {
    return undefined;
  }
  const note = provenanceNote(meta);
  return key + (note === "" ? "" : ` (${note})`) + (row.draft ? exportTexts.draftSuffix : "");
}
