// Every text of the notation modules that a user reads.

/** Labels of the provenance badge. */
export const provenanceLabels = {
  publicDomain: "Public domain",
  userAuthored: "User-authored",
  userTranscribed: "User transcription",
  aiDraft: "AI draft — not the traditional tune",
} as const;

/** The advisory messages of validation; raga, tala and taal names are the header values as written. */
export const checkMessages = {
  unknownSwara: (swara: string): string => `Unknown swara "${swara}"`,
  notInRaga: (swara: string, raga: string, uses: readonly string[]): string =>
    `${swara} not in ${raga}` + (uses.length > 0 ? ` (uses ${uses.join("/")})` : ""),
  rowCount: (count: number, tala: string, aksharas: number): string =>
    `Avartana has ${count} aksharas (${tala} expects ${aksharas})`,
  konnakkolCount: (count: number, tala: string, gati: number, expected: number): string =>
    `Konnakkol avartana has ${count} pulses (${tala} × gati ${gati} expects ${expected})`,
  unknownHindustaniSwara: (swara: string): string =>
    `Unknown swara "${swara}" (Hindustani: S r R g G m M P d D n N)`,
  notInHindustaniRaga: (swara: string, raga: string): string => `${swara} not in ${raga}'s written rows (advisory)`,
  hindustaniRowCount: (count: number, taal: string, matras: number): string =>
    `Avartan has ${count} matras (${taal} expects ${matras})`,
} as const;
