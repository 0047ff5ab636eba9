// How one line of a notation block is read. The parser, the lower-case
// convention and the editor's lint all classify lines by these rules.

import { headerKeys } from "./header";

/** A classified line of a notation block. */
export type NotationLine =
  | { kind: "blank" }
  | { kind: "section"; label: string }
  | { kind: "sangati"; label: string }
  | { kind: "konnakkol"; rest: string; gati?: number }
  | { kind: "lyric"; rest: string }
  | { kind: "meaning"; rest: string }
  | { kind: "header"; key: string; value: string }
  | { kind: "swaras"; rest: string };

/** The line without its comment (from the first "//") and trimmed. */
export function cutComment(line: string): string {
  const at = line.indexOf("//");
  return (at < 0 ? line : line.slice(0, at)).trim();
}

const konnakkolPrefix = /^ko(?:\((\d)\))?:/i;
const headerLine = /^([A-Za-z][A-Za-z0-9_-]*):/;
const swaraPrefix = /^sw:/i;

/**
 * Classifies a line already cut at its comment and trimmed, by the first rule
 * that matches: blank, "section:", "sangati:", "Ko:" or "Ko(d):", "Sa:",
 * "Me:", a header key with ":", else a swara line (a leading "Sw:" removed).
 */
export function classifyLine(line: string): NotationLine {
  if (line === "") {
    return { kind: "blank" };
  }
  const lower = line.slice(0, 8).toLowerCase();
  if (lower.startsWith("section:")) {
    return { kind: "section", label: line.slice(8).trim() };
  }
  if (lower.startsWith("sangati:")) {
    return { kind: "sangati", label: line.slice(8).trim() };
  }
  const ko = konnakkolPrefix.exec(line);
  if (ko) {
    const rest = line.slice(ko[0].length);
    return ko[1] === undefined ? { kind: "konnakkol", rest } : { kind: "konnakkol", rest, gati: Number(ko[1]) };
  }
  if (lower.startsWith("sa:")) {
    return { kind: "lyric", rest: line.slice(3) };
  }
  if (lower.startsWith("me:")) {
    return { kind: "meaning", rest: line.slice(3) };
  }
  const header = headerLine.exec(line);
  if (header?.[1] !== undefined) {
    const key = header[1].toLowerCase();
    if (headerKeys.has(key)) {
      return { kind: "header", key, value: line.slice(header[0].length).trim() };
    }
  }
  return { kind: "swaras", rest: line.replace(swaraPrefix, "") };
}

/** A line that joins the swara row above it: a lyric or meaning line. */
export type RowLine = Extract<NotationLine, { kind: "lyric" | "meaning" }>;

/**
 * Whether a line joins the swara row above it instead of ending it. A row is
 * its swara line and the lyric and meaning lines right under it; any other
 * line, a blank or a comment included, ends it. The parser and the tools that
 * insert lines under a row both go by this.
 */
export function joinsRow(line: NotationLine): line is RowLine {
  return line.kind === "lyric" || line.kind === "meaning";
}

/** Every line of a block's text, split at line breaks, each cut at its comment and classified. */
export function notationLines(text: string): NotationLine[] {
  return text.split("\n").map((line) => classifyLine(cutComment(line)));
}
