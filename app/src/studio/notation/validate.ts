// Validation of a parsed block against its raga and its tala or taal. It
// only advises: nothing is refused or corrected.

import { isHindustani } from "./header";
import { hindustaniRagaByName, ragaByName, taalByName, talaByName } from "./lookup";
import { hindustaniSemitones, ragaSwaraSet } from "./pitch";
import { checkMessages } from "./strings";
import type { NotationBlock, NotationCell, NoteCell, SolluCell } from "./types";

/** The result of validation: a message per offending note cell and the distinct messages in order. */
export interface NotationCheck {
  /** Note cell (by identity) -> its message. */
  bad: Map<NoteCell, string>;
  /** Every distinct message, in the order first produced. */
  summary: string[];
}

/** The Carnatic swara names validation accepts. */
export const validSwaras: ReadonlySet<string> = new Set([
  "S", "P", "R", "G", "M", "D", "N", "R1", "R2", "R3", "G1", "G2", "G3", "M1", "M2", "D1", "D2", "D3", "N1", "N2", "N3",
]);

/**
 * The Carnatic check of one swara name (upper case) against a raga: an
 * unknown name, or a swara the raga's set lacks (with the raga's swaras of the
 * same letter); undefined when it is fine or there is no raga to check against.
 */
export function carnaticSwaraMessage(swara: string, ragaName: string, ragaSet: readonly string[] | undefined): string | undefined {
  if (!validSwaras.has(swara)) {
    return checkMessages.unknownSwara(swara);
  }
  if (ragaSet === undefined) {
    return undefined;
  }
  const letter = swara.charAt(0);
  if (swara.length === 1) {
    if (swara === "S" || swara === "P" || ragaSet.some((entry) => entry.startsWith(letter))) {
      return undefined;
    }
  } else if (ragaSet.includes(swara)) {
    return undefined;
  }
  const uses = ragaSet.filter((entry) => entry.charAt(0) === letter);
  return checkMessages.notInRaga(swara, ragaName, uses);
}

/** Reads a header value as a whole number from its leading digits; 0 when it has none. */
function wholeNumber(value: string | undefined): number {
  const digits = /^\d+/.exec((value ?? "").trim());
  return digits === null ? 0 : Number(digits[0]);
}

class Recorder {
  readonly check: NotationCheck = { bad: new Map(), summary: [] };
  private readonly seen = new Set<string>();

  cell(cell: NoteCell, message: string): void {
    this.check.bad.set(cell, message);
    this.summary(message);
  }

  summary(message: string): void {
    if (!this.seen.has(message)) {
      this.seen.add(message);
      this.check.summary.push(message);
    }
  }
}

// Counts the beats of each avartana of a row (ended by a double bar) and
// reports every count that is above 0 and not the expected one.
function countAvartanas<T extends NotationCell | SolluCell>(
  cells: readonly T[],
  weight: (cell: T) => number,
  report: (count: number) => void,
): void {
  let count = 0;
  for (const cell of cells) {
    if (cell.kind === "dbar") {
      if (count > 0) {
        report(count);
      }
      count = 0;
    } else if (cell.kind !== "bar") {
      count += weight(cell);
    }
  }
}

function checkedCells(block: NotationBlock): NoteCell[] {
  const cells: NoteCell[] = [];
  for (const item of block.items) {
    if (item.kind === "row") {
      for (const cell of item.cols) {
        if (cell.kind === "note" && !cell.dur) {
          cells.push(cell);
        }
      }
    }
  }
  return cells;
}

function rowWeight(cell: NotationCell): number {
  return cell.kind === "note" && cell.text === ";" && cell.dur ? 2 : 1;
}

function checkCarnatic(block: NotationBlock, recorder: Recorder): void {
  const { meta } = block;
  const raga = ragaByName(meta.raga);
  const ragaSet = raga === undefined ? undefined : ragaSwaraSet(raga);
  for (const cell of checkedCells(block)) {
    const message = carnaticSwaraMessage(cell.text, meta.raga ?? "", ragaSet);
    if (message !== undefined) {
      recorder.cell(cell, message);
    }
  }
  const tala = talaByName(meta.tala);
  if (tala === undefined || !(tala.aksharas > 0)) {
    return;
  }
  const talaName = meta.tala ?? "";
  const rowsCounted = !meta.gati && !meta.kalai;
  const headerGati = wholeNumber(meta.gati);
  for (const item of block.items) {
    if (item.kind === "row" && rowsCounted && !item.cols.some((cell) => cell.kind === "note" && cell.speed !== undefined)) {
      countAvartanas(item.cols, rowWeight, (count) => {
        if (count !== tala.aksharas) {
          recorder.summary(checkMessages.rowCount(count, talaName, tala.aksharas));
        }
      });
    } else if (item.kind === "konnakkol") {
      const gati = item.gati || headerGati;
      if (gati > 0) {
        const expected = tala.aksharas * gati;
        countAvartanas(item.sollus, (cell) => (cell.kind === "sollu" ? cell.hold ?? 1 : 0), (count) => {
          if (count !== expected) {
            recorder.summary(checkMessages.konnakkolCount(count, talaName, gati, expected));
          }
        });
      }
    }
  }
}

function checkHindustani(block: NotationBlock, recorder: Recorder): void {
  const { meta } = block;
  const raga = hindustaniRagaByName(meta.raga);
  const allowed = raga === undefined
    ? undefined
    : new Set([...raga.aroha, ...raga.avaroha].map((entry) => entry.replace(/[+-]/g, "")));
  for (const cell of checkedCells(block)) {
    if (!hindustaniSemitones.has(cell.text)) {
      recorder.cell(cell, checkMessages.unknownHindustaniSwara(cell.text));
    } else if (allowed !== undefined && !allowed.has(cell.text)) {
      recorder.cell(cell, checkMessages.notInHindustaniRaga(cell.text, meta.raga ?? ""));
    }
  }
  const taal = taalByName(meta.tala);
  if (taal === undefined || !(taal.matras > 0)) {
    return;
  }
  for (const item of block.items) {
    if (item.kind === "row" && !item.cols.some((cell) => cell.kind === "note" && cell.speed !== undefined)) {
      countAvartanas(item.cols, rowWeight, (count) => {
        if (count !== taal.matras) {
          recorder.summary(checkMessages.hindustaniRowCount(count, meta.tala ?? "", taal.matras));
        }
      });
    }
  }
}

/**
 * Checks every swara of a block against its raga, and every avartana of its
 * rows (and konnakkol lines) against its tala or taal. Pure; never fails.
 */
export function checkNotationBlock(block: NotationBlock): NotationCheck {
  const recorder = new Recorder();
  if (isHindustani(block.meta)) {
    checkHindustani(block, recorder);
  } else {
    checkCarnatic(block, recorder);
  }
  return recorder.check;
}
