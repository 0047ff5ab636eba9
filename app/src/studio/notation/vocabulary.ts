// The gamaka symbols a swara may carry and the jathi syllables of the
// konnakkol shortcuts. Constant data.

/** A gamaka symbol as written after a swara. */
export type GamakaSymbolText = "~" | "^" | "/" | "\\" | "w";

/** One gamaka symbol's name and description. */
export interface GamakaSymbol {
  name: string;
  desc: string;
}

/** Gamaka symbol -> name and description, in the order the guides list them. */
export const gamakaSymbols: ReadonlyMap<GamakaSymbolText, GamakaSymbol> = new Map<GamakaSymbolText, GamakaSymbol>([
  ["~", { name: "Kampita", desc: "oscillation around the svara (the common gamaka)" }],
  ["^", { name: "Sphurita", desc: "a quick grace flick up, then settle" }],
  ["/", { name: "Jaru ↑ (slide up)", desc: "glide up into the svara from below" }],
  ["\\", { name: "Jaru ↓ (slide down)", desc: "glide down into the svara from above" }],
  ["w", { name: "Andola", desc: "slow, wide oscillation" }],
]);

/** True when the character is one of the gamaka symbols. */
export function isGamakaSymbol(text: string): text is GamakaSymbolText {
  return gamakaSymbols.has(text as GamakaSymbolText);
}

/** Jathi count 3..9 -> its syllables; other counts cycle the count-4 row. */
export const jathiSyllables: ReadonlyMap<number, readonly string[]> = new Map<number, readonly string[]>([
  [3, ["Ta", "Ki", "Ta"]],
  [4, ["Ta", "Ka", "Dhi", "Mi"]],
  [5, ["Ta", "Ka", "Ta", "Ki", "Ta"]],
  [6, ["Ta", "Ki", "Ta", "Ta", "Ki", "Ta"]],
  [7, ["Ta", "Ki", "Ta", "Ta", "Ka", "Dhi", "Mi"]],
  [8, ["Tha", "Ka", "Tha", "Ri", "Ki", "Ta", "Tha", "Ka"]],
  [9, ["Ta", "Ka", "Dhi", "Mi", "Ta", "Ka", "Ta", "Ki", "Ta"]],
]);
