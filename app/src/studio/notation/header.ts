// Header keys of a notation block and the provenance of its notation.

import { provenanceLabels } from "./strings";
import type { NotationMeta } from "./types";

/** The 21 header keys, lower case; a header line's key is matched without regard to case. */
export const headerKeys: ReadonlySet<string> = new Set([
  "raga", "mela", "tala", "tempo", "gati", "kalai", "composer", "type", "kriti", "title", "sruti",
  "deity", "language", "western", "autooctave", "provenance", "percussion", "mukhda", "taal", "thaat", "system",
]);

/** True when the block's system is "hindustani". */
export function isHindustani(meta: NotationMeta): boolean {
  return meta.system === "hindustani";
}

/** How a provenance is shown: its label, its colour (a CSS colour) and whether it marks a draft. */
export interface Provenance {
  label: string;
  color: string;
  draft: boolean;
}

/** Provenance key -> how it is shown. */
export const provenanceTable: ReadonlyMap<string, Provenance> = new Map<string, Provenance>([
  ["pd-source", { label: provenanceLabels.publicDomain, color: "var(--muted)", draft: false }],
  ["user-authored", { label: provenanceLabels.userAuthored, color: "#22c55e", draft: false }],
  ["user-transcribed", { label: provenanceLabels.userTranscribed, color: "var(--accent)", draft: false }],
  ["ai-generated-draft", { label: provenanceLabels.aiDraft, color: "var(--warn)", draft: true }],
]);

function splitProvenance(meta: NotationMeta): { key: string; rest: string } {
  const value = (meta.provenance ?? "").trim();
  const end = value.search(/[\s(]/);
  return end < 0
    ? { key: value.toLowerCase(), rest: "" }
    : { key: value.slice(0, end).toLowerCase(), rest: value.slice(end) };
}

/** The first word of the `provenance` value, lower-cased, cut at the first blank or "(". */
export function provenanceKey(meta: NotationMeta): string {
  return splitProvenance(meta).key;
}

/** The rest of the `provenance` value, trimmed, with one leading "(" and one trailing ")" removed. */
export function provenanceNote(meta: NotationMeta): string {
  let note = splitProvenance(meta).rest.trim();
  if (note.startsWith("(")) {
    note = note.slice(1);
  }
  if (note.endsWith(")")) {
    note = note.slice(0, -1);
  }
  return note;
}
