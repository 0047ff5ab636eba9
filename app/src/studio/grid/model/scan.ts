// Finding notation blocks in a note's text, for the editor's live grids and
// its underlines of swaras that do not fit the raga. Both scans walk the
// lines of the whole note; positions count UTF-16 code units, as the editor's do.

import { createByteLru } from "../../../lib";
import {
  asciiUpperCase, carnaticSwaraMessage, classifyLine, cutComment, lineCacheBytes, matchSwaras, ragaByName, ragaSwaraSet,
  type NotationSystem,
} from "../../notation";

/** A notation block found in a note: its text between the fences, its system, and the end of its closing fence line. */
export interface NotationFence {
  src: string;
  sys: NotationSystem;
  at: number;
}

/** A swara the lint marks: its range in the note and the message shown on it. */
export interface LintMark {
  from: number;
  to: number;
  message: string;
}

const fence = "```";

/** The text after the backticks of a fence line, trimmed and lower-cased; undefined when the line is no fence. */
function fenceInfo(line: string): string | undefined {
  const trimmed = line.trim();
  return trimmed.startsWith(fence) ? trimmed.slice(fence.length).trim().toLowerCase() : undefined;
}

/** Calls `visit` with every line of the note (line breaks removed) and the offset where it starts. */
function walkLines(lines: Iterable<string>, visit: (line: string, start: number) => void): void {
  let start = 0;
  for (const line of lines) {
    visit(line, start);
    start += line.length + 1;
  }
}

/**
 * Every "carnatic" or "hindustani" block that has a closing fence, in note
 * order; `lines` are the note's lines without their line breaks.
 */
export function notationFences(lines: Iterable<string>): NotationFence[] {
  const found: NotationFence[] = [];
  let open: { sys: NotationSystem; body: string[] } | undefined;
  walkLines(lines, (line, start) => {
    const info = fenceInfo(line);
    if (open !== undefined) {
      if (info === undefined) {
        open.body.push(line);
      } else {
        found.push({ src: open.body.join("\n"), sys: open.sys, at: start + line.length });
        open = undefined;
      }
    } else if (info === "carnatic" || info === "hindustani") {
      open = { sys: info, body: [] };
    }
  });
  return found;
}

// Runs of a swara line's characters between blanks, bars and parentheses.
const runPattern = /[^\s|()]+/g;
const extenders = new Set([",", ";", "-"]);

// Marks of a line by raga and line text: the whole note is linted on every
// change, but almost every line is one already seen with the same raga.
const lineMarks = createByteLru<readonly LintMark[]>(lineCacheBytes);

// What a line's marks hold: a small record and the message of each.
function marksBytes(marks: readonly LintMark[]): number {
  return marks.reduce((sum, mark) => sum + 64 + 2 * mark.message.length, 0);
}

/** The marks of one swara line of a Carnatic block, given the raga in force. */
function lintSwaraLine(line: string, start: number, ragaName: string, ragaSet: readonly string[] | undefined, marks: LintMark[]): void {
  const key = `${ragaName}\n${ragaSet === undefined ? "" : "+"}\n${line}`;
  let found = lineMarks.get(key);
  if (found === undefined) {
    found = markLine(line, ragaName, ragaSet);
    lineMarks.set(key, found, marksBytes(found));
  }
  for (const mark of found) {
    marks.push({ from: start + mark.from, to: start + mark.to, message: mark.message });
  }
}

/** The marks of one swara line, counted from the line's start. */
function markLine(line: string, ragaName: string, ragaSet: readonly string[] | undefined): LintMark[] {
  const marks: LintMark[] = [];
  for (const run of line.matchAll(runPattern)) {
    const word = run[0];
    if (word.endsWith(":") || extenders.has(word)) {
      continue;
    }
    const at = run.index;
    const matches = matchSwaras(word);
    if (matches.length === 0) {
      const message = carnaticSwaraMessage(asciiUpperCase(word), ragaName, ragaSet);
      if (message !== undefined) {
        marks.push({ from: at, to: at + word.length, message });
      }
      continue;
    }
    for (const match of matches) {
      const message = carnaticSwaraMessage(asciiUpperCase(match.swara), ragaName, ragaSet);
      if (message !== undefined) {
        marks.push({ from: at + match.index, to: at + match.index + match.length, message });
      }
    }
  }
  return marks;
}

/**
 * The swaras of every "carnatic" block that are unknown or outside the raga
 * named by the latest "raga:" line before them, sorted by position. Header,
 * section, sangati, lyric, meaning and konnakkol lines are never marked, and
 * each swara letter is checked on its own, upper-cased.
 */
export function notationLintMarks(lines: Iterable<string>): LintMark[] {
  const marks: LintMark[] = [];
  let inBlock = false;
  let ragaName = "";
  let ragaSet: string[] | undefined;
  walkLines(lines, (line, start) => {
    const info = fenceInfo(line);
    if (info !== undefined) {
      if (inBlock) {
        inBlock = false;
      } else if (info === "carnatic") {
        inBlock = true;
        ragaName = "";
        ragaSet = undefined;
      }
      return;
    }
    if (!inBlock) {
      return;
    }
    const comment = line.indexOf("//");
    const code = comment < 0 ? line : line.slice(0, comment);
    const kind = classifyLine(cutComment(code));
    if (kind.kind === "header" && kind.key === "raga") {
      ragaName = kind.value;
      const raga = ragaByName(ragaName);
      ragaSet = raga === undefined ? undefined : ragaSwaraSet(raga);
    } else if (kind.kind === "swaras") {
      lintSwaraLine(code, start, ragaName, ragaSet, marks);
    }
  });
  return marks.sort((a, b) => a.from - b.from);
}
