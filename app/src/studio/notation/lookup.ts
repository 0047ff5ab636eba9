// Name look-ups into the raga, tala and taal tables. Every look-up folds the
// asked name, so case, blanks and punctuation never matter.

import { foldName } from "./fold";
import { hindustaniRagaTable, taalTable, type HindustaniRaga, type Taal } from "./hindustani";
import { carnaticRagaTable, type CarnaticRaga } from "./ragas";
import { talaTable, type Tala } from "./talas";

type Named = { name: string; aliases?: readonly string[] };

// Folded row key, display name and aliases -> row; a later entry under the
// same folded key replaces an earlier one. A Map, so that no folded name can
// reach an inherited property of a plain object.
function buildIndex<T extends Named>(rows: Readonly<Record<string, T>>): ReadonlyMap<string, T> {
  const index = new Map<string, T>();
  for (const [key, row] of Object.entries(rows)) {
    if (key === "_meta") {
      continue;
    }
    for (const name of [key, row.name, ...(row.aliases ?? [])]) {
      index.set(foldName(name), row);
    }
  }
  return index;
}

const ragaIndex = buildIndex(carnaticRagaTable.ragas);
const talaIndex = buildIndex(talaTable.talas);
const hindustaniRagaIndex = buildIndex(hindustaniRagaTable.ragas);
const taalIndex = buildIndex(taalTable.taals);

function find<T>(index: ReadonlyMap<string, T>, name: string | undefined): T | undefined {
  return name === undefined ? undefined : index.get(foldName(name));
}

/** The Carnatic raga found by its row key, display name or an alias, folded; undefined when none. */
export function ragaByName(name: string | undefined): CarnaticRaga | undefined {
  return find(ragaIndex, name);
}

/** The Carnatic tala found by its row key or display name, folded; undefined when none. */
export function talaByName(name: string | undefined): Tala | undefined {
  return find(talaIndex, name);
}

/** The Hindustani raga found by its row key or display name, folded; undefined when none. */
export function hindustaniRagaByName(name: string | undefined): HindustaniRaga | undefined {
  return find(hindustaniRagaIndex, name);
}

/** The taal found by its row key, display name or an alias, folded; undefined when none. */
export function taalByName(name: string | undefined): Taal | undefined {
  return find(taalIndex, name);
}

/** Display names of the Carnatic raga table, sorted in plain string order. */
export const ragaNameList: readonly string[] = Object.values(carnaticRagaTable.ragas).map((row) => row.name).sort();

/** Display names of the tala table, sorted in plain string order. */
export const talaNameList: readonly string[] = Object.values(talaTable.talas).map((row) => row.name).sort();
