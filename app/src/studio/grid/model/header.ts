// What a block's header shows: a table of rows, or one compact line.

import {
  hindustaniRagaByName, isHindustani, ragaByName, srutiHz, taalByName, talaAngaLengths, talaByName,
  type NotationMeta, type Tala,
} from "../../notation";
import { headerLabels as label, headerTexts as text } from "./strings";

/** A header: a table of label and value rows, or the parts of one compact line. */
export type HeaderView = { form: "table"; rows: [string, string][] } | { form: "line"; parts: string[] };

/** A header value that was written and is not empty. */
function given(meta: NotationMeta, key: string): string | undefined {
  const value = meta[key];
  return value === undefined || value === "" ? undefined : value;
}

/**
 * The anga kinds of a tala counted in order of first appearance, as
 * "Laghu-1, Drutam-2"; undefined for a pattern tala or none.
 */
export function talaAngaSummary(tala: Tala | undefined): string | undefined {
  if (tala?.angas === undefined) {
    return undefined;
  }
  const counts = new Map<string, number>();
  for (const anga of tala.angas) {
    const kind = anga.split(":")[0] ?? anga;
    counts.set(kind, (counts.get(kind) ?? 0) + 1);
  }
  return [...counts].map(([kind, count]) => `${kind.charAt(0).toUpperCase()}${kind.slice(1)}-${count}`).join(", ");
}

/** The anga lengths and their sum, "4 + 2 + 2 = 8"; one length alone as "4"; undefined without lengths. */
export function talaCountLabel(tala: Tala | undefined): string | undefined {
  const lengths = talaAngaLengths(tala);
  if (lengths.length === 0) {
    return undefined;
  }
  if (lengths.length === 1) {
    return String(lengths[0]);
  }
  return `${lengths.join(" + ")} = ${lengths.reduce((sum, length) => sum + length, 0)}`;
}

function tempoText(meta: NotationMeta): string | undefined {
  const tempo = given(meta, "tempo")?.trim();
  return tempo !== undefined && /\d/.test(tempo) ? text.bpm(tempo) : undefined;
}

/** The sruti with its frequency when it can be worked out: "C4 (262 Hz)". */
function srutiText(meta: NotationMeta): string | undefined {
  const sruti = given(meta, "sruti");
  if (sruti === undefined) {
    return undefined;
  }
  const hz = srutiHz(meta);
  return sruti + (hz === undefined ? "" : text.hz(Math.round(hz)));
}

/** The parts that exist, in order. */
function present(parts: readonly (string | undefined)[]): string[] {
  return parts.filter((part): part is string => part !== undefined);
}

function rows(entries: readonly (readonly [string, string | undefined])[]): [string, string][] {
  return entries.filter((entry): entry is [string, string] => entry[1] !== undefined).map(([key, value]) => [key, value]);
}

function carnaticHeader(meta: NotationMeta): HeaderView {
  const raga = ragaByName(meta.raga);
  const tala = talaByName(meta.tala);
  const ragaName = given(meta, "raga");
  const talaName = given(meta, "tala");
  const tableKeys = ["type", "kriti", "title", "composer", "deity", "language"];
  if (tableKeys.some((key) => given(meta, key) !== undefined)) {
    let ragaValue = ragaName;
    if (ragaValue !== undefined && raga !== undefined) {
      if (raga.type === "melakarta" && raga.mela !== undefined) {
        ragaValue += text.mela(raga.mela);
      } else if (raga.type === "janya" && raga.parentMela !== undefined) {
        ragaValue += text.janyaOf(raga.parentMela);
      }
    }
    const sruti = srutiText(meta);
    return {
      form: "table",
      rows: rows([
        [label.kriti, given(meta, "kriti") ?? given(meta, "title")],
        [label.type, given(meta, "type")],
        [label.composer, given(meta, "composer")],
        [label.raga, ragaValue],
        [label.tala, talaName],
        [label.talaName, tala?.system === undefined ? undefined : text.talaName(tala.system)],
        [label.talaAngas, talaAngaSummary(tala)],
        [label.talaCount, talaCountLabel(tala)],
        [label.language, given(meta, "language")],
        [label.god, given(meta, "deity")],
        [label.tempo, tempoText(meta)],
        [label.sruti, sruti === undefined ? undefined : text.sa(sruti)],
      ]),
    };
  }
  const kind = raga?.type === "melakarta" && raga.mela !== undefined ? text.mela(raga.mela) : raga?.type === "janya" ? text.janya : "";
  const sruti = srutiText(meta);
  return {
    form: "line",
    parts: present([
      ragaName === undefined ? undefined : ragaName + kind,
      talaName === undefined ? undefined : text.compactTala(talaName) + (tala === undefined ? "" : text.count(tala.aksharas)),
      tempoText(meta),
      sruti === undefined ? undefined : text.sa(sruti),
    ]),
  };
}

function hindustaniHeader(meta: NotationMeta): HeaderView {
  const raga = hindustaniRagaByName(meta.raga);
  const taal = taalByName(meta.tala);
  const ragaName = given(meta, "raga");
  const taalName = given(meta, "tala");
  const tableKeys = ["type", "kriti", "title", "composer", "deity", "language", "mukhda"];
  if (tableKeys.some((key) => given(meta, key) !== undefined) || (raga !== undefined && taal !== undefined)) {
    return {
      form: "table",
      rows: rows([
        [label.bandish, given(meta, "kriti") ?? given(meta, "title")],
        [label.type, given(meta, "type")],
        [label.composer, given(meta, "composer")],
        [label.raga, ragaName === undefined ? undefined : ragaName + (raga === undefined ? "" : text.thaat(raga.thaat))],
        [label.vadiSamvadi, raga === undefined ? undefined : `${raga.vadi} · ${raga.samvadi || text.noSamvadi}`],
        [label.samay, raga?.samay],
        [label.taal, taalName === undefined ? undefined : taalName + (taal === undefined ? "" : text.taalMatras(taal.matras, taal.vibhags))],
        [label.theka, taal?.theka.join(" ")],
        [label.mukhda, given(meta, "mukhda")],
        [label.language, given(meta, "language")],
        [label.god, given(meta, "deity")],
        [label.tempo, tempoText(meta)],
        [label.srutiSa, srutiText(meta)],
      ]),
    };
  }
  return {
    form: "line",
    parts: present([
      ragaName === undefined ? undefined : ragaName + (raga === undefined ? "" : text.thaatShort(raga.thaat)),
      taalName === undefined ? undefined : text.compactTaal(taalName) + (taal === undefined ? "" : text.count(taal.matras)),
      tempoText(meta),
    ]),
  };
}

/** The header a block shows, by its system: the table when the block names a work, else the compact line. */
export function notationHeaderView(meta: NotationMeta): HeaderView {
  return isHindustani(meta) ? hindustaniHeader(meta) : carnaticHeader(meta);
}
