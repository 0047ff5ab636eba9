// Reading the text of a "carnatic" or "hindustani" fenced block.

import { createByteLru } from "../../lib";
import { cellBytes, lineCacheBytes } from "./cache";
import { joinsRow, notationLines } from "./lines";
import { autoOctave, autoOctaveEnabled, linesUseLowerCase } from "./octaves";
import { tokenizeKonnakkolLine, tokenizeSwaraLine, type SwaraLineOptions } from "./tokenize";
import type { NotationBlock, NotationCell, NotationMeta, NotationRow, NotationSystem } from "./types";

// Gives a lyric or meaning line's words to the row's note cells in order
// (extenders included, bars skipped); cells past the last word get "".
function attachWords(row: NotationRow, rest: string, field: "lyric" | "meaning"): void {
  const words = rest.split(/\s+/).filter((word) => word !== "" && word !== "|" && word !== "||");
  let next = 0;
  for (const cell of row.cols) {
    if (cell.kind === "note") {
      cell[field] = words[next] ?? "";
      next += 1;
    }
  }
}

// Tokenized swara lines by their text and options. The editor parses a block
// again on every keystroke, and all its lines but one are as before; each
// parse gets copies, since lyrics, meanings and auto-octave fill the cells in.
// Bounded by bytes: every keystroke in a long line makes a new long key.
const tokenized = createByteLru<readonly NotationCell[]>(lineCacheBytes);

function tokenizeRow(rest: string, options: SwaraLineOptions): NotationCell[] {
  const key = `${options.lowerCase ? "l" : "-"}${options.hindustani ? "h" : "-"}${rest}`;
  let cells = tokenized.get(key);
  if (cells === undefined) {
    cells = tokenizeSwaraLine(rest, options);
    tokenized.set(key, cells, cells.length * cellBytes);
  }
  return cells.map((cell) => ({ ...cell }));
}

/**
 * Parses a block's text (without its fence lines) into header, sections,
 * sangatis, swara rows with their lyrics and meanings, and konnakkol lines.
 * Never fails: every line becomes something, and problems of content are
 * left to validation.
 */
export function parseNotationBlock(text: string, system: NotationSystem = "carnatic"): NotationBlock {
  const meta: NotationMeta = { system };
  const block: NotationBlock = { meta, items: [] };
  const hindustani = system === "hindustani";
  const lines = notationLines(text);
  const options = { lowerCase: !hindustani && linesUseLowerCase(lines), hindustani };
  let row: NotationRow | undefined;
  const endRow = (): void => {
    if (row !== undefined) {
      block.items.push(row);
      row = undefined;
    }
  };
  for (const line of lines) {
    if (joinsRow(line)) {
      // Without a row above (after a blank line or a heading) the line is ignored.
      if (row !== undefined) {
        attachWords(row, line.rest, line.kind);
        row[line.kind === "lyric" ? "hasLyric" : "hasMeaning"] = true;
      }
      continue;
    }
    endRow();
    switch (line.kind) {
      case "blank":
        break;
      case "section":
      case "sangati":
        block.items.push({ kind: line.kind, label: line.label });
        break;
      case "konnakkol": {
        const sollus = tokenizeKonnakkolLine(line.rest);
        block.items.push(line.gati === undefined ? { kind: "konnakkol", sollus } : { kind: "konnakkol", sollus, gati: line.gati });
        break;
      }
      case "header":
        meta[line.key] = line.value;
        break;
      case "swaras":
        row = { kind: "row", cols: tokenizeRow(line.rest, options), hasLyric: false, hasMeaning: false };
        break;
    }
  }
  endRow();
  if (meta.taal !== undefined && meta.tala === undefined) {
    meta.tala = meta.taal;
  }
  meta.system = system;
  if (autoOctaveEnabled(meta.autooctave)) {
    autoOctave(block);
  }
  return block;
}
