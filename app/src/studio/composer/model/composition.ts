// The guided composition's text: an empty celled grid for a tala, in three
// sections, under the header of a new piece.

import { talaAngaLengths, talaByName } from "../../notation/index";

/** The outline a user gives for a new piece; text fields already trimmed. */
export interface CompositionOutline {
  title: string;
  composer: string;
  raga: string;
  /** "" for Adi. */
  tala: string;
  /** Jaathi of the laghu: 3, 4, 5, 7 or 9. */
  jaathi: number;
  /** Kale: 1 or 2. */
  kale: number;
  /** Avartanas per line. */
  avartanas: number;
  lyrics: boolean;
}

/**
 * Cells per anga: a laghu gives the jaathi's count (whatever the table's own),
 * a drutam 2, an anudrutam 1; a chapu tala its pattern; an unknown tala 4, 2,
 * 2; each times the kale.
 */
export function angaCells(tala: string, jaathi: number, kale: number): number[] {
  const row = talaByName(tala);
  let cells: number[];
  if (row?.angas !== undefined) {
    cells = row.angas
      .map((anga) => (anga.startsWith("laghu") ? jaathi : anga.startsWith("drutam") ? 2 : anga.startsWith("anudrutam") ? 1 : 0))
      .filter((count) => count > 0);
  } else if (row !== undefined) {
    cells = talaAngaLengths(row);
  } else {
    cells = [4, 2, 2];
  }
  return cells.map((count) => count * kale);
}

/** One grid line: `token` per cell, "|" between angas and "||" closing each avartana. */
export function compositionGridLine(prefix: string, token: string, cells: readonly number[], avartanas: number): string {
  const tokens: string[] = [];
  for (let avartana = 0; avartana < avartanas; avartana += 1) {
    cells.forEach((count, index) => {
      tokens.push(...Array<string>(count).fill(token), index === cells.length - 1 ? "||" : "|");
    });
  }
  return `${prefix} ${tokens.join(" ")}`;
}

/** The inserted block and the number of cells per avartana. */
export function compositionText(outline: CompositionOutline): { text: string; tala: string; aksharas: number } {
  const tala = outline.tala || "Adi";
  const cells = angaCells(tala, outline.jaathi, outline.kale);
  const grid = [compositionGridLine("Sw:", ",", cells, outline.avartanas)];
  if (outline.lyrics) {
    grid.push(compositionGridLine("Sa:", "_", cells, outline.avartanas));
  }
  const lines = [
    "",
    "```carnatic",
    ...(outline.raga ? [`raga: ${outline.raga}`] : []),
    `tala: ${tala}`,
    ...(outline.jaathi !== 4 ? [`gati: ${outline.jaathi}`] : []),
    ...(outline.composer ? [`composer: ${outline.composer}`] : []),
    ...(outline.title ? [`kriti: ${outline.title}`] : []),
    "provenance: user-authored",
    ...["Pallavi", "Anupallavi", "Charanam"].flatMap((section) => ["", `section: ${section}`, ...grid]),
    "```",
  ];
  return { text: lines.join("\n") + "\n", tala, aksharas: cells.reduce((sum, count) => sum + count, 0) };
}
