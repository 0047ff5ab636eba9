// Varisai practice's pure side: the ragas it offers and the block it inserts.

import { varisaiScale, varisaiText, type VarisaiOptions } from "../analysis/varisai";
import { carnaticRagaTable, foldName, ragaSwaraSet, swaraSemitones, type CarnaticRaga } from "../notation";
import { varisaiTexts as text } from "./strings";

/** A raga offered by the tool. */
export interface VarisaiChoice {
  name: string;
  raga: CarnaticRaga;
}

const fewestSemitones = 4;

/**
 * The Carnatic ragas with a scale of at least four distinct semitones and a
 * varisai scale, sorted by name.
 */
export function varisaiChoices(): VarisaiChoice[] {
  const choices: VarisaiChoice[] = [];
  for (const [key, raga] of Object.entries(carnaticRagaTable.ragas)) {
    if (key === "_meta") continue;
    const semitones = new Set<number>();
    for (const swara of ragaSwaraSet(raga)) {
      const semitone = swaraSemitones.get(swara);
      if (semitone !== undefined) semitones.add(semitone);
    }
    if (semitones.size >= fewestSemitones && varisaiScale(raga) !== null) {
      choices.push({ name: raga.name || key, raga });
    }
  }
  return choices.sort((a, b) => a.name.localeCompare(b.name));
}

/** The index the tool starts at: Mayamalavagowla, else the first. */
export function startingChoice(choices: readonly VarisaiChoice[]): number {
  return Math.max(0, choices.findIndex((choice) => foldName(choice.name) === "mayamalavagowla"));
}

/** The tempo typed: its whole number, 72 when it is none; the input's bounds are not enforced. */
export function varisaiTempo(typed: string): number {
  const tempo = Number.parseInt(typed, 10);
  return Number.isFinite(tempo) ? tempo : 72;
}

/** What "Insert at cursor" does: the block to insert, or the status that says why not. */
export type VarisaiInsertion = { block: string } | { problem: string };

/** The block for a choice, a typed tempo and the ticked sets. */
export function varisaiInsertion(choice: VarisaiChoice, tempoTyped: string, options: VarisaiOptions): VarisaiInsertion {
  if (!options.sarali && !options.janta && !options.zig && !options.alankara) {
    return { problem: text.tickOne };
  }
  const body = varisaiText(choice.raga, options);
  if (body === "") {
    return { problem: text.noScale };
  }
  const fence = "`".repeat(3);
  const header = [`raga: ${choice.name}`, "tala: Adi", `tempo: ${varisaiTempo(tempoTyped)}`, `provenance: ${text.provenance}`];
  return { block: ["", `${fence}carnatic`, ...header, "", body, fence, ""].join("\n") };
}
