// The repertoire of a workspace's notations and the set-list built from it:
// entries read from notes, grouping, the balance summary and the set-list note.

import { foldName, ragaByName } from "../../notation/index";

/** One note with notation, described by the header of its first carnatic block. */
export interface RepertoireEntry {
  path: string;
  rel: string;
  title: string;
  raga: string;
  tala: string;
  composer: string;
  deity: string;
  kriti: string;
}

/** What grouping the list uses. */
export type RepertoireFacet = "raga" | "tala" | "composer" | "deity";

/** The listing fields a repertoire entry is made from. */
export interface ListedNote {
  path: string;
  rel: string;
  name: string;
  title: string;
}

/** The text of the first carnatic block of a note, or undefined. */
export function firstCarnaticBlock(text: string): string | undefined {
  return /```carnatic\s*?\n([\s\S]*?)```/.exec(text)?.[1];
}

/**
 * A header value: the rest of the first line that begins with the key and a
 * colon (key in any case) and holds something after it, trimmed; "" without one.
 */
export function headerValue(blockText: string, key: string): string {
  const lower = key.toLowerCase();
  for (const line of blockText.split("\n")) {
    if (line.slice(0, lower.length + 1).toLowerCase() === lower + ":") {
      const value = line.slice(lower.length + 1).trim();
      if (value !== "") {
        return value;
      }
    }
  }
  return "";
}

/** The entry of a note's text, or undefined for a note without a carnatic block. */
export function repertoireEntry(note: ListedNote, text: string): RepertoireEntry | undefined {
  const block = firstCarnaticBlock(text);
  if (block === undefined) {
    return undefined;
  }
  const value = (key: string): string => headerValue(block, key);
  return {
    path: note.path,
    rel: note.rel,
    title: note.title || note.name,
    raga: value("raga"),
    tala: value("tala"),
    composer: value("composer"),
    deity: value("deity"),
    kriti: value("kriti"),
  };
}

/** The group name of entries without the facet's value. */
export const unspecifiedGroup = "(unspecified)";

/** A heading of the list and its entries. */
export interface RepertoireGroup {
  name: string;
  entries: RepertoireEntry[];
}

/**
 * The entries whose text holds the filter, grouped by the facet's value as
 * written, groups in locale order with "(unspecified)" last, entries in scan
 * order within a group.
 */
export function groupRepertoire(
  entries: readonly RepertoireEntry[], facet: RepertoireFacet, filter: string,
): RepertoireGroup[] {
  const wanted = filter.toLowerCase();
  const groups = new Map<string, RepertoireEntry[]>();
  for (const entry of entries) {
    const text = [entry.title, entry.raga, entry.tala, entry.composer, entry.deity, entry.kriti].join(" ").toLowerCase();
    if (wanted !== "" && !text.includes(wanted)) {
      continue;
    }
    const name = entry[facet] || unspecifiedGroup;
    groups.set(name, [...(groups.get(name) ?? []), entry]);
  }
  return [...groups].map(([name, list]) => ({ name, entries: list })).sort((a, b) =>
    a.name === unspecifiedGroup ? 1 : b.name === unspecifiedGroup ? -1 : a.name.localeCompare(b.name));
}

/** The balance summary of a set-list, one line each. */
export function setListBalance(entries: readonly RepertoireEntry[]): string[] {
  const n = entries.length;
  const lines = [`${n} ${n === 1 ? "piece" : "pieces"} · ~${8 * n} min (rough, ~8 min each)`];
  const ragas = entries.filter((entry) => entry.raga !== "").map((entry) => foldName(entry.raga));
  const distinct = new Set(ragas).size;
  lines.push(`Ragas: ${distinct} unique of ${ragas.length}${distinct < ragas.length ? " — repeats present" : ""}`);
  const talas = new Map<string, number>();
  for (const entry of entries) {
    const tala = entry.tala.trim();
    if (tala !== "") {
      talas.set(tala, (talas.get(tala) ?? 0) + 1);
    }
  }
  if (talas.size > 0) {
    // A stable sort keeps equal counts in order of first appearance.
    const counts = [...talas].sort((a, b) => b[1] - a[1]).map(([tala, count]) => `${tala}×${count}`);
    lines.push(`Talas: ${counts.join(", ")}`);
  }
  const touched = new Set<number>();
  let melakartas = 0;
  let janyas = 0;
  for (const entry of entries) {
    const raga = entry.raga === "" ? undefined : ragaByName(entry.raga);
    if (raga?.type === "melakarta" && raga.mela !== undefined) {
      melakartas += 1;
      touched.add(raga.mela);
    } else if (raga?.type === "janya" && raga.parentMela !== undefined) {
      janyas += 1;
      touched.add(raga.parentMela);
    }
  }
  if (melakartas + janyas > 0) {
    lines.push(`Mela spread: ${touched.size} melakarta touched · ${melakartas} melakarta / ${janyas} janya`);
  }
  let sameRaga = 0;
  let sameTala = 0;
  for (let index = 1; index < n; index += 1) {
    const [previous, entry] = [entries[index - 1]!, entries[index]!];
    if (entry.raga !== "" && foldName(entry.raga) === foldName(previous.raga)) {
      sameRaga += 1;
    }
    if (entry.tala !== "" && foldName(entry.tala) === foldName(previous.tala)) {
      sameTala += 1;
    }
  }
  const parts = [
    ...(sameRaga > 0 ? [`${sameRaga} consecutive same-raga`] : []),
    ...(sameTala > 0 ? [`${sameTala} consecutive same-tala`] : []),
  ];
  lines.push(parts.length > 0 ? `⚠ Pacing: ${parts.join(" · ")}` : "✓ Pacing: no adjacent repeats");
  return lines;
}

/** The first of "Set-list", "Set-list 2", ... whose ".md" file is not at the root of the listing (any case). */
export function setListName(listedRels: readonly string[]): string {
  const taken = new Set(listedRels.map((rel) => rel.toLowerCase()));
  for (let number = 1; ; number += 1) {
    const name = number === 1 ? "Set-list" : `Set-list ${number}`;
    if (!taken.has(`${name}.md`.toLowerCase())) {
      return name;
    }
  }
}

// A link stays a link whatever the note is called: the text's brackets are
// escaped and the destination is written in angle brackets.
function linkText(title: string): string {
  return title.replace(/[\\[\]]/g, (char) => "\\" + char);
}

function linkDestination(rel: string): string {
  return "<" + rel.replace(/[\\<>]/g, (char) => "\\" + char) + ">";
}

/** The set-list note's text, ending with a line break. */
export function setListNoteText(name: string, entries: readonly RepertoireEntry[]): string {
  const lines = [`# ${name}`, "", "> Concert set-list.", ""];
  entries.forEach((entry, index) => {
    let line = `${index + 1}. [${linkText(entry.title)}](${linkDestination(entry.rel)})`;
    if (entry.raga !== "") {
      line += ` — ${entry.raga}`;
    }
    if (entry.tala !== "") {
      line += ` · ${entry.tala}`;
    }
    lines.push(line);
  });
  if (entries.length >= 2) {
    lines.push("", "## Balance", "", ...setListBalance(entries).map((line) => `- ${line}`));
  }
  return lines.join("\n") + "\n";
}
