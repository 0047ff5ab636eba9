// Kanakku, the arithmetic of landing on sam: moras, expanding series and
// partitions that fill a pulse count exactly, spelled in solkattu and laid
// out as konnakkol lines.

/** The solkattu syllables of a group of 1..9 pulses. */
export const solkattuTable: readonly (readonly string[])[] = [
  [],
  ["Tha"],
  ["Tha", "Ka"],
  ["Tha", "Ki", "Ta"],
  ["Tha", "Ka", "Dhi", "Mi"],
  ["Tha", "Dhi", "Gi", "Na", "Thom"],
  ["Tha", "Ka", "Dhi", "Mi", "Tha", "Ka"],
  ["Tha", "Ka", "Dhi", "Mi", "Tha", "Ki", "Ta"],
  ["Tha", "Ka", "Dhi", "Mi", "Tha", "Ka", "Jho", "Nu"],
  ["Tha", "Ka", "Dhi", "Mi", "Tha", "Dhi", "Gi", "Na", "Thom"],
];

/** The token of one pulse of rest. */
export const restToken = "-";

/** A phrase stated three times with two equal gaps: 3·phrase + 2·gap pulses. */
export interface MoraOption {
  /** Pulses of the statement. */
  phrase: number;
  /** Pulses of each of the two gaps. */
  gap: number;
}

/** Three phrases growing by `step` with two equal gaps: 3·start + 3·step + 2·gap pulses. */
export interface SeriesOption {
  /** Pulses of the first phrase. */
  start: number;
  /** Pulses each phrase adds. */
  step: number;
  /** Pulses of each of the two gaps. */
  gap: number;
}

/**
 * n lower-case syllables: none for n ≤ 0, the table's row for 1..9, and for
 * more the syllables of n - 5 followed by those of 5.
 */
export function solkattuSyllables(n: number): string[] {
  const out: string[] = [];
  let left = Math.floor(n);
  const tail: string[] = [];
  while (left > 9) {
    tail.push(...solkattuTable[5]!.map((syllable) => syllable.toLowerCase()));
    left -= 5;
  }
  if (left > 0) {
    out.push(...solkattuTable[left]!.map((syllable) => syllable.toLowerCase()));
  }
  return [...out, ...tail];
}

/** The tokens with the first one's first letter upper-cased: the start of a phrase. */
export function capitaliseFirst(tokens: readonly string[]): string[] {
  const [first, ...rest] = tokens;
  return first === undefined ? [] : [first.charAt(0).toUpperCase() + first.slice(1), ...rest];
}

/** n rests. */
export function restTokens(n: number): string[] {
  return Array<string>(Math.max(0, Math.floor(n))).fill(restToken);
}

/** Every mora that fills the pulses, the longest phrase first; no gap is longer than its phrase, no phrase shorter than 3. */
export function moraOptions(pulses: number): MoraOption[] {
  const options: MoraOption[] = [];
  for (let phrase = Math.floor(pulses / 3); phrase >= 3; phrase -= 1) {
    const rest = pulses - 3 * phrase;
    if (rest < 0 || rest % 2 !== 0) {
      continue;
    }
    const gap = rest / 2;
    if (gap <= phrase) {
      options.push({ phrase, gap });
    }
  }
  return options;
}

/**
 * Every expanding series with a step of 1..4 and a gap of 0..6 that fills the
 * pulses, its first phrase at least 3 and no shorter than its gap; by gap,
 * then by the longest first phrase.
 */
export function seriesOptions(pulses: number): SeriesOption[] {
  const options: SeriesOption[] = [];
  for (let step = 1; step <= 4; step += 1) {
    for (let gap = 0; gap <= 6; gap += 1) {
      const n = pulses - 3 * step - 2 * gap;
      if (n < 9 || n % 3 !== 0) {
        continue;
      }
      const start = n / 3;
      if (gap <= start) {
        options.push({ start, step, gap });
      }
    }
  }
  return options.sort((a, b) => a.gap - b.gap || b.start - a.start);
}

/**
 * The ordered sequences of allowed parts (tried in the given order at every
 * position) that sum to the pulses exactly, at most `limit` of them.
 */
export function partitionsOf(pulses: number, parts: readonly number[], limit = 24): number[][] {
  const found: number[][] = [];
  const current: number[] = [];
  const walk = (left: number): void => {
    if (found.length >= limit) {
      return;
    }
    if (left === 0) {
      found.push([...current]);
      return;
    }
    for (const part of parts) {
      if (part > 0 && part <= left) {
        current.push(part);
        walk(left - part);
        current.pop();
        if (found.length >= limit) {
          return;
        }
      }
    }
  };
  if (pulses > 0) {
    walk(pulses);
  }
  return found;
}

// One phrase of n pulses: its syllables with the first one capitalised.
function phrase(n: number): string[] {
  return capitaliseFirst(solkattuSyllables(n));
}

/** Lead rests, then the phrase three times with the gap's rests between. */
export function moraSyllables(phraseLength: number, gap: number, lead = 0): string[] {
  const statement = phrase(phraseLength);
  return [...restTokens(lead), ...statement, ...restTokens(gap), ...statement, ...restTokens(gap), ...statement];
}

/** Lead rests, then phrases of start, start + step and start + 2·step pulses with the gap's rests between. */
export function seriesSyllables(start: number, step: number, gap: number, lead = 0): string[] {
  return [
    ...restTokens(lead),
    ...phrase(start),
    ...restTokens(gap),
    ...phrase(start + step),
    ...restTokens(gap),
    ...phrase(start + 2 * step),
  ];
}

/** Lead rests, then one phrase per part. */
export function partitionSyllables(parts: readonly number[], lead = 0): string[] {
  return [...restTokens(lead), ...parts.flatMap((part) => phrase(part))];
}

/**
 * The tokens as "Ko:" lines, one per tala cycle of (sum of angas)·gati
 * pulses, the last padded with rests, bars between the angas and a double bar
 * at the end of each cycle.
 */
export function konnakkolLines(tokens: readonly string[], angas: readonly number[], gati: number): string {
  const widths = angas.map((anga) => anga * gati).filter((width) => width > 0);
  const cycle = widths.reduce((sum, width) => sum + width, 0);
  if (cycle === 0 || tokens.length === 0) {
    return "";
  }
  const lines: string[] = [];
  for (let start = 0; start < tokens.length; start += cycle) {
    const pulses = tokens.slice(start, start + cycle);
    pulses.push(...restTokens(cycle - pulses.length));
    const pieces: string[] = [];
    let at = 0;
    for (const width of widths) {
      pieces.push(pulses.slice(at, at + width).join(" "));
      at += width;
    }
    lines.push(`Ko: ${pieces.join(" | ")} ||`);
  }
  return lines.join("\n");
}
