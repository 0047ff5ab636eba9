// The raga reference's data: the rows of the raga table, the famous kritis
// of each raga, the moods, the filter and each row's detail line.

import {
  carnaticRagaTable, chakraNames, composerShortName, foldName, kritiTable, ragaByName, type CarnaticRaga,
} from "../../notation/index";

/** A raga of the table with its key. */
export interface ReferenceRow {
  key: string;
  raga: CarnaticRaga;
}

/** Every row of the raga table, in table order. */
export const referenceRows: readonly ReferenceRow[] = Object.entries(carnaticRagaTable.ragas).map(([key, raga]) => ({ key, raga }));

/** Folded raga name -> its famous kritis as "name (composer's last name)", in table order. */
export const kritisByRaga: ReadonlyMap<string, readonly string[]> = (() => {
  const map = new Map<string, string[]>();
  for (const kriti of kritiTable.kritis) {
    const key = foldName(ragaByName(kriti.raga)?.name ?? kriti.raga);
    map.set(key, [...(map.get(key) ?? []), `${kriti.name} (${composerShortName(kriti.composer)})`]);
  }
  return map;
})();

/** The famous kritis in a raga. */
export function kritisOf(raga: CarnaticRaga): readonly string[] {
  return kritisByRaga.get(foldName(raga.name)) ?? [];
}

/** The distinct moods of the table, sorted by code units. */
export const referenceMoods: readonly string[] = [
  ...new Set(referenceRows.map((row) => row.raga.mood ?? "").filter((mood) => mood !== "")),
].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));

/** The reference's filter. */
export interface ReferenceFilter {
  type: "all" | "melakarta" | "janya";
  /** 0 for all. */
  chakra: number;
  /** "" for all. */
  mood: string;
  text: string;
}

/** The rows the filter lets through, in table order. */
export function filterReference(rows: readonly ReferenceRow[], filter: ReferenceFilter): ReferenceRow[] {
  const text = filter.text.toLowerCase();
  return rows.filter(({ raga }) =>
    (filter.type === "all" || raga.type === filter.type) &&
    (filter.chakra === 0 || raga.chakra === filter.chakra) &&
    (filter.mood === "" || raga.mood === filter.mood) &&
    [raga.name, raga.type, raga.mood ?? "", raga.time ?? ""].join(" ").toLowerCase().includes(text));
}

/** The option text of chakra n (1..12). */
export function chakraOption(n: number): string {
  return `Chakra ${n} · ${chakraNames[n - 1] ?? ""} (mela ${6 * n - 5}–${6 * n})`;
}

/** The muted line of a row: type, mela, chakra, time and mood, those that exist. */
export function referenceDetail(raga: CarnaticRaga): string {
  return [
    raga.type,
    raga.mela === undefined ? "" : `mela ${raga.mela}`,
    raga.chakra === undefined || raga.chakraName === undefined ? "" : `Chakra ${raga.chakra} ${raga.chakraName}`,
    raga.time ?? "",
    raga.mood ?? "",
  ].filter((part) => part !== "").join(" · ");
}

/** The count line of the list. */
export function ragaCount(n: number): string {
  return `${n} ${n === 1 ? "raga" : "ragas"}`;
}
