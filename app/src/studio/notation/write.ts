// The notation writer: a block back into fenced notation text, so that tools
// can insert a changed copy of a block into a note.

import { autoOctaveEnabled } from "./octaves";
import { jathiSollus } from "./tokenize";
import type { NotationItem, NotationMeta, NotationRow, NoteCell, SolluCell, SolluNote } from "./types";

const leadingKeys = ["raga", "tala", "sruti", "tempo", "kriti", "composer", "deity"] as const;

function headerLines(meta: NotationMeta): string[] {
  const lines: string[] = [];
  // An empty value is written too: an empty "tala:" is what keeps a
  // Hindustani block from reading its taal as the tala.
  for (const key of leadingKeys) {
    const value = meta[key];
    if (value !== undefined) {
      lines.push(`${key}: ${value}`);
    }
  }
  for (const [key, value] of Object.entries(meta)) {
    if (value !== undefined && !(leadingKeys as readonly string[]).includes(key)) {
      lines.push(`${key}: ${value}`);
    }
  }
  return lines;
}

function noteText(cell: NoteCell, keepMiddle: boolean): string {
  if (cell.dur || cell.octave === undefined) {
    return cell.text;
  }
  let marks = cell.octave > 0 ? "+".repeat(cell.octave) : "-".repeat(-cell.octave);
  if (marks === "" && keepMiddle && cell.octExplicit) {
    // With auto-octave on, a bare swara would be moved on the next read; "+-"
    // writes the middle octave explicitly.
    marks = "+-";
  }
  return cell.text + marks + (cell.gamaka ?? "");
}

function swaraLine(row: NotationRow, keepMiddle: boolean): string {
  const tokens: string[] = [];
  let depth = 0;
  const moveTo = (target: number): void => {
    for (; depth < target; depth += 1) {
      tokens.push("(");
    }
    for (; depth > target; depth -= 1) {
      tokens.push(")");
    }
  };
  for (const cell of row.cols) {
    if (cell.kind === "note") {
      moveTo(cell.speed ?? 0);
      tokens.push(noteText(cell, keepMiddle));
    } else {
      // Bars carry no speed: groups close before them and open again after.
      moveTo(0);
      tokens.push(cell.kind === "bar" ? "|" : "||");
    }
  }
  moveTo(0);
  return "Sw: " + tokens.join(" ");
}

function wordLine(prefix: string, row: NotationRow, field: "lyric" | "meaning"): string {
  const words = row.cols.flatMap((cell) => (cell.kind === "note" ? [cell[field] || "_"] : []));
  return `${prefix} ${words.join(" ")}`;
}

// A run of sollus that a jathi shortcut made (first accented, the rest
// capitalised but unaccented, which no written sollu can be) is written back
// as the shortcut, so a rewritten line sounds as the original did.
function jathiRunLength(sollus: readonly SolluCell[], from: number): number {
  let end = from + 1;
  for (; end < sollus.length; end += 1) {
    const cell = sollus[end];
    if (cell?.kind !== "sollu" || cell.rest || cell.accent || !/^[A-Z]/.test(cell.text) || cell.hold !== undefined) {
      break;
    }
  }
  const run = sollus.slice(from, end).map((cell) => (cell as SolluNote).text);
  return run.length > 1 && jathiSollus(run.length).join(" ") === run.join(" ") ? run.length : 0;
}

function konnakkolLine(sollus: readonly SolluCell[], gati: number | undefined): string {
  const tokens: string[] = [];
  for (let at = 0; at < sollus.length; at += 1) {
    const cell = sollus[at];
    if (cell === undefined) {
      break;
    }
    if (cell.kind !== "sollu") {
      tokens.push(cell.kind === "bar" ? "|" : "||");
    } else if (cell.rest) {
      tokens.push("-");
    } else {
      const run = cell.accent ? jathiRunLength(sollus, at) : 0;
      if (run > 0) {
        tokens.push(`T${run}`);
        at += run - 1;
      } else {
        tokens.push(cell.text);
      }
    }
  }
  return `${gati ? `Ko(${gati})` : "Ko"}: ${tokens.join(" ")}`;
}

function itemLines(item: NotationItem, keepMiddle: boolean): string[] {
  switch (item.kind) {
    case "section":
      return [`section: ${item.label}`];
    case "sangati":
      return [`sangati: ${item.label}`];
    case "konnakkol":
      return [konnakkolLine(item.sollus, item.gati)];
    case "row": {
      const lines = [swaraLine(item, keepMiddle)];
      if (item.hasLyric) {
        lines.push(wordLine("Sa:", item, "lyric"));
      }
      if (item.hasMeaning) {
        lines.push(wordLine("Me:", item, "meaning"));
      }
      return lines;
    }
  }
}

/**
 * Writes a block as fenced notation text: a line break, the opening fence of
 * the block's system, the header lines, one or more lines per item, the
 * closing fence and a line break. Octaves are written as marks and Carnatic
 * swaras in upper case; speed groups, lyrics and meanings are kept.
 */
export function writeNotationBlock(block: { meta: NotationMeta; items: readonly NotationItem[] }): string {
  const keepMiddle = autoOctaveEnabled(block.meta.autooctave);
  const lines = [
    "```" + (block.meta.system === "hindustani" ? "hindustani" : "carnatic"),
    ...headerLines(block.meta),
    ...block.items.flatMap((item) => itemLines(item, keepMiddle)),
    "```",
  ];
  return "\n" + lines.join("\n") + "\n";
}
