// The swara and konnakkol tokenizers: how written notation maps to swaras,
// octaves, speeds, ornaments and held durations.

import { isGamakaSymbol, jathiSyllables, type GamakaSymbolText } from "./vocabulary";
import type { NotationCell, NoteCell, SolluCell } from "./types";

/** The largest count of a "T"/"K" jathi shortcut; a larger one is kept as a plain sollu. */
export const maxJathiCount = 64;

/**
 * The most sollus a konnakkol line holds with its jathi shortcuts expanded: a
 * shortcut that would pass it is kept as a plain sollu, so that a long line of
 * "T64" stays a few thousand cells to lay out rather than a hundred thousand.
 */
export const maxLineSollus = 4096;

// A string of its own, each UTF-16 code unit mapped: a cell cached by its
// line then holds on to its own text only, never to the text it was cut from.
function rebuilt(text: string, map: (code: number) => number): string {
  const chunk = 4096;
  const parts: string[] = [];
  const codes: number[] = [];
  for (let start = 0; start < text.length; start += chunk) {
    codes.length = 0;
    for (let at = start; at < Math.min(text.length, start + chunk); at += 1) {
      codes.push(map(text.charCodeAt(at)));
    }
    parts.push(String.fromCharCode(...codes));
  }
  return parts.join("");
}

const asciiUpper = (code: number): number => (code >= 97 && code <= 122 ? code - 32 : code);
const unchanged = (code: number): number => code;

/**
 * The text with "a".."z" upper-cased and every other character as written.
 * Full Unicode case mapping would turn "ß" into "SS" and "ſ" into "S", which
 * read back as swaras.
 */
export function asciiUpperCase(text: string): string {
  return rebuilt(text, asciiUpper);
}

// Every swara the pattern can match, as written and upper-cased, so that note
// cells share these few strings.
const swaraSpellings: ReadonlyMap<string, { written: string; upper: string }> = new Map(
  ["S", "P", ..."RGMDN".split("").flatMap((letter) => [letter, `${letter}1`, `${letter}2`, `${letter}3`])]
    .flatMap((upper) => [upper, upper.toLowerCase()])
    .map((written) => [written, { written, upper: written.toUpperCase() }]),
);

/**
 * Splits a line into tokens at white space and around bars: every "||" is a
 * double-bar token and every other "|" a bar token, so bars need no blanks.
 */
export function splitBars(line: string): string[] {
  const tokens: string[] = [];
  let start = -1;
  for (let at = 0; at <= line.length; at += 1) {
    const code = at < line.length ? line.charCodeAt(at) : 32;
    const bar = code === 124;
    if (bar || isSpace(code)) {
      if (start >= 0) {
        tokens.push(line.slice(start, at));
        start = -1;
      }
      if (bar) {
        const double = line.charCodeAt(at + 1) === 124;
        tokens.push(double ? "||" : "|");
        at += double ? 1 : 0;
      }
    } else if (start < 0) {
      start = at;
    }
  }
  return tokens;
}

// White space as the tokenizers split at it: ASCII blanks quickly, every
// other Unicode space through the regular expression class.
function isSpace(code: number): boolean {
  if (code < 128) {
    return code === 32 || (code >= 9 && code <= 13);
  }
  return /\s/.test(String.fromCharCode(code));
}

/** One match of the swara pattern inside a token. */
export interface SwaraMatch {
  /** Offset of the match in the token, in UTF-16 code units. */
  index: number;
  /** Length of the whole match (swara, suffix and kaarvai digit). */
  length: number;
  /** The swara as written: "S", "P", or R/G/M/D/N with an optional variant digit 1..3. */
  swara: string;
  /** The run of "+", "-", "~", "^", "/", "\" and "w" after it. */
  suffix: string;
  /** The kaarvai digit 2..9, or 0 when none. */
  kaarvai: number;
}

const swaraPattern = /([SsPp]|[RrGgMmDdNn][123]?)([-+~^/\\w]*)([2-9]?)/g;

/**
 * Every non-overlapping match of the swara pattern in a token, left to right.
 * A digit 1..3 right after R, G, M, D or N is a variant ("R2"), any other
 * digit 2..9 after the suffix a kaarvai ("R4" is R held four, "S+3" upper Sa
 * held three).
 */
export function matchSwaras(token: string): SwaraMatch[] {
  const matches: SwaraMatch[] = [];
  for (const found of token.matchAll(swaraPattern)) {
    const [whole, swara = "", suffix = "", kaarvai = ""] = found;
    matches.push({
      index: found.index,
      length: whole.length,
      swara,
      suffix,
      kaarvai: kaarvai === "" ? 0 : Number(kaarvai),
    });
  }
  return matches;
}

/** Options of `tokenizeSwaraLine`. */
export interface SwaraLineOptions {
  /** The block follows the lower-case convention: upper case is the upper octave. */
  lowerCase: boolean;
  /** The block is Hindustani: swaras keep their case. */
  hindustani: boolean;
}

function withSpeed<T extends NoteCell>(cell: T, depth: number): T {
  if (depth > 0) {
    cell.speed = depth;
  }
  return cell;
}

function noteFromMatch(match: SwaraMatch, options: SwaraLineOptions): NoteCell {
  let octave = 0;
  let gamaka: GamakaSymbolText | undefined;
  for (const char of match.suffix) {
    if (char === "+") {
      octave += 1;
    } else if (char === "-") {
      octave -= 1;
    } else if (isGamakaSymbol(char)) {
      gamaka = char;
    }
  }
  let octExplicit = /[-+]/.test(match.suffix);
  const spelling = swaraSpellings.get(match.swara) ?? { written: match.swara, upper: asciiUpperCase(match.swara) };
  if (options.hindustani) {
    const text = spelling.written;
    const cell: NoteCell = { kind: "note", text, octave, octExplicit };
    if (text === "r" || text === "g" || text === "d" || text === "n") {
      cell.komal = true;
    } else if (text === "M") {
      cell.tivra = true;
    }
    if (gamaka !== undefined) {
      cell.gamaka = gamaka;
    }
    return cell;
  }
  if (options.lowerCase) {
    // Under this convention every swara's octave is written by its case.
    if (/^[A-Z]/.test(spelling.written)) {
      octave += 1;
    }
    octExplicit = true;
  }
  const text = spelling.upper;
  const cell: NoteCell = { kind: "note", text, octave, octExplicit };
  if (gamaka !== undefined) {
    cell.gamaka = gamaka;
  }
  return cell;
}

/**
 * Tokenizes one swara line: bars, parentheses as speed groups (tokens of
 * their own), the extenders ",", ";" and "-", and swaras with octave marks,
 * gamaka and kaarvai; characters of a token outside swaras are dropped, and a
 * token without any swara becomes an unmatched-token cell.
 */
export function tokenizeSwaraLine(line: string, options: SwaraLineOptions): NotationCell[] {
  const cells: NotationCell[] = [];
  let depth = 0;
  for (const token of splitBars(line)) {
    if (token === "|") {
      cells.push({ kind: "bar" });
    } else if (token === "||") {
      cells.push({ kind: "dbar" });
    } else if (token === "(") {
      depth += 1;
    } else if (token === ")") {
      depth = Math.max(0, depth - 1);
    } else if (token === "," || token === ";" || token === "-") {
      cells.push(withSpeed({ kind: "note", text: token, dur: true }, depth));
    } else {
      const matches = matchSwaras(token);
      if (matches.length === 0) {
        const text = rebuilt(token, options.hindustani ? unchanged : asciiUpper);
        cells.push(withSpeed({ kind: "note", text }, depth));
      }
      for (const match of matches) {
        cells.push(withSpeed(noteFromMatch(match, options), depth));
        for (let held = 1; held < match.kaarvai; held += 1) {
          cells.push(withSpeed({ kind: "note", text: ",", dur: true }, depth));
        }
      }
    }
  }
  return cells;
}

/**
 * The syllables of a jathi of n: the jathi row for 3..9, otherwise n
 * syllables taken in turn from "Ta", "Ka", "Dhi", "Mi".
 */
export function jathiSollus(count: number): string[] {
  const row = jathiSyllables.get(count);
  if (row !== undefined) {
    return [...row];
  }
  const four = ["Ta", "Ka", "Dhi", "Mi"];
  return Array.from({ length: Math.max(0, count) }, (_, index) => four[index % 4] ?? "Ta");
}

const jathiShortcut = /^[TtKk](\d+)$/;
const heldSollu = /^\p{L}{2,}([2-9])$/u;

/**
 * Tokenizes a konnakkol line (the text after "Ko:"): bars, rests (tokens of
 * "-", "_" and "."), jathi shortcuts "T{n}"/"K{n}" (n up to `maxJathiCount`,
 * and only while the line keeps within `maxLineSollus`) expanded with the
 * first syllable accented, and sollus, accented when they begin with a
 * capital A..Z and held when two or more letters end in a digit 2..9.
 */
export function tokenizeKonnakkolLine(text: string): SolluCell[] {
  const cells: SolluCell[] = [];
  let sollus = 0;
  for (const token of splitBars(text)) {
    if (token === "|") {
      cells.push({ kind: "bar" });
      continue;
    }
    if (token === "||") {
      cells.push({ kind: "dbar" });
      continue;
    }
    if (/^[-_.]+$/.test(token)) {
      cells.push({ kind: "sollu", text: "-", rest: true });
      sollus += 1;
      continue;
    }
    const shortcut = jathiShortcut.exec(token);
    const count = shortcut?.[1] === undefined ? Infinity : Number(shortcut[1]);
    // A jathi of n is n syllables: past the line's bound none is built.
    const syllables = count <= maxJathiCount && sollus + count <= maxLineSollus ? jathiSollus(count) : undefined;
    if (syllables !== undefined) {
      syllables.forEach((syllable, index) => {
        cells.push({ kind: "sollu", text: syllable, accent: index === 0 });
      });
      sollus += syllables.length;
      continue;
    }
    sollus += 1;
    const cell: SolluCell = { kind: "sollu", text: token, accent: /^[A-Z]/.test(token) };
    const held = heldSollu.exec(token);
    if (held?.[1] !== undefined) {
      cell.hold = Number(held[1]);
    }
    cells.push(cell);
  }
  return cells;
}
