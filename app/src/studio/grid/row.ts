// One swara row of a grid, and one konnakkol line. Every text from the note
// (swaras, syllables, meanings, sollus, messages) enters as text.

import { el } from "../../shell/frame";
import type { NotationMeta, NotationRow, NoteCell, SolluCell } from "../notation";
import { blockActions } from "./actions";
import { noteKey, westernName, type WesternSettings } from "./model/grid";
import { buttonTexts, gridTexts } from "./model/strings";

function octaveClasses(octave: number): string[] {
  if (octave >= 2) return ["cn-tara", "cn-tara2"];
  if (octave === 1) return ["cn-tara"];
  if (octave === -1) return ["cn-mandra"];
  if (octave <= -2) return ["cn-mandra", "cn-mandra2"];
  return [];
}

function speedClass(cell: NoteCell): string[] {
  const speed = cell.speed ?? 0;
  return speed >= 2 ? ["cn-s2"] : speed === 1 ? ["cn-s1"] : [];
}

function span(classes: readonly string[], text: string): HTMLSpanElement {
  return el("span", classes.join(" "), text);
}

function barSpan(kind: "bar" | "dbar"): HTMLSpanElement {
  return el("span", kind === "dbar" ? "cn-bar cn-dbar" : "cn-bar");
}

/**
 * A swara row: the swara line, and the Western, lyric and meaning lines when
 * the block has them, cell for cell. `bad` holds validation's message per
 * cell; `compare` the note keys of the row a sangati varies, whose differing
 * swaras are marked; `western` the Western settings when that line is on.
 */
export function renderNotationRow(
  row: NotationRow,
  bad: ReadonlyMap<NoteCell, string>,
  compare: readonly string[] | undefined,
  western: WesternSettings | undefined,
): HTMLDivElement {
  const swaras = el("div", "cn-line cn-swaras");
  const lines: HTMLDivElement[] = [swaras];
  const westLine = western === undefined ? undefined : el("div", "cn-line cn-western");
  const lyrics = row.hasLyric ? el("div", "cn-line cn-lyrics") : undefined;
  const meanings = row.hasMeaning ? el("div", "cn-line cn-meaning") : undefined;
  for (const line of [westLine, lyrics, meanings]) {
    if (line !== undefined) {
      lines.push(line);
    }
  }
  let noteIndex = 0;
  for (const cell of row.cols) {
    if (cell.kind !== "note") {
      for (const line of lines) {
        line.append(barSpan(cell.kind));
      }
      continue;
    }
    if (cell.dur) {
      swaras.append(span(["cn-dur", ...speedClass(cell)], cell.text));
    } else {
      const classes = ["cn-sw", ...octaveClasses(cell.octave ?? 0)];
      const message = bad.get(cell);
      if (message !== undefined) {
        classes.push("cn-bad");
      }
      classes.push(...speedClass(cell));
      if (cell.gamaka !== undefined) classes.push("cn-gamaka");
      const compared = compare?.[noteIndex];
      if (compared !== undefined && compared !== noteKey(cell)) classes.push("cn-diff");
      if (cell.komal) classes.push("cn-komal");
      if (cell.tivra) classes.push("cn-tivra");
      const swara = span(classes, cell.text);
      if (message !== undefined) {
        swara.title = message;
      }
      swaras.append(swara);
      noteIndex += 1;
    }
    if (westLine !== undefined && western !== undefined) {
      westLine.append(span(["cn-west"], westernName(cell, western)));
    }
    lyrics?.append(span(["cn-syl"], cell.lyric === undefined || cell.lyric === "_" ? "" : cell.lyric));
    meanings?.append(
      span(["cn-mean"], cell.meaning === undefined || cell.meaning === "_" ? "" : cell.meaning.replace(/_/g, " ")),
    );
  }
  const element = el("div", row.hasLyric ? "cn-row" : "cn-row cn-row-flow");
  element.append(...lines);
  return element;
}

/** A konnakkol line: its play button (when playback is in this build), bars and sollus. */
export function renderKonnakkolLine(sollus: SolluCell[], meta: NotationMeta, gati: number | undefined): HTMLDivElement {
  const line = el("div", "cn-konnakkol");
  const play = blockActions.playKonnakkolLine;
  if (play !== undefined) {
    const button = el("button", "cn-kb", buttonTexts.konnakkol);
    button.type = "button";
    button.title = buttonTexts.konnakkolTitle;
    button.addEventListener("click", () => void play(sollus, meta, gati));
    line.append(button);
  }
  for (const cell of sollus) {
    // A blank between the sollus: the grid lays them out with gaps, but an
    // exported page without the interface's sheet shows them as plain text.
    if (line.lastChild !== null) {
      line.append(" ");
    }
    if (cell.kind !== "sollu") {
      line.append(barSpan(cell.kind));
    } else if (cell.rest) {
      const rest = el("span", "cn-sollu", gridTexts.rest);
      rest.style.opacity = "0.45";
      line.append(rest);
    } else {
      line.append(el("span", cell.accent ? "cn-sollu cn-sollu-acc" : "cn-sollu", cell.text));
    }
  }
  return line;
}
