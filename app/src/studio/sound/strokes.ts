// The drums: the stroke models of the mridangam and the tabla, which spoken
// syllables and tabla bols play which stroke, and the drum tonic. Constant
// data and small look-ups.

/** A mode of a stroke: [frequency ratio to the part's base, amplitude, seconds to fall 60 dB]. */
export type StrokeMode = readonly [ratio: number, amplitude: number, t60: number];

/** The noise burst of a stroke part. */
export interface StrokeNoise {
  amp: number;
  /** Seconds to fall 60 dB. */
  t60: number;
  /** Low-pass corner, Hz. */
  lp: number;
  /** High-pass corner, Hz. */
  hp?: number;
}

/** One part of a stroke: decaying sine modes over a drum's base frequency, plus a noise burst. */
export interface PercussionStroke {
  modes: readonly StrokeMode[];
  noise: StrokeNoise;
  /** Part gain (1 when absent). */
  gain?: number;
  /** Multiple of the drum tonic that is the part's base frequency (1 when absent). */
  base?: number;
  /** The pitch starts `semis` semitones away and returns with time constant `tau` seconds. */
  glide?: { semis: number; tau: number };
  /** A fixed base frequency in place of tonic × base. */
  absHz?: number;
}

/** A stroke: one or two parts that sound together. */
export type Stroke = readonly PercussionStroke[];

/** A stroke and the gain it is played at. */
export interface StrokeHit {
  stroke: Stroke;
  gain: number;
}

const mode = (ratio: number, amplitude: number, t60: number): StrokeMode => [ratio, amplitude, t60];
const noise = (amp: number, t60: number, lp: number, hp?: number): StrokeNoise =>
  hp === undefined ? { amp, t60, lp } : { amp, t60, lp, hp };

const dhinModes = [mode(1, 0.7, 0.55), mode(2, 1, 0.5), mode(3, 0.35, 0.32), mode(4, 0.16, 0.2), mode(5, 0.08, 0.12)];
const mridangamGlide = { semis: 2.2, tau: 0.06 };
const tablaBassGlide = { semis: -3.5, tau: 0.11 };

/** The mridangam's strokes by name. */
export const mridangamStrokes = {
  ta: [{ modes: [mode(3, 0.6, 0.055), mode(4, 0.45, 0.045), mode(5, 0.3, 0.035), mode(6.17, 0.18, 0.03)], noise: noise(0.5, 0.03, 5200, 300), gain: 0.9 }],
  ki: [{ modes: [mode(0.5, 1, 0.085), mode(0.78, 0.35, 0.06)], noise: noise(0.55, 0.028, 1200), gain: 0.9 }],
  nam: [{
    modes: [mode(2, 1, 0.4), mode(3, 0.55, 0.3), mode(4, 0.28, 0.2), mode(5, 0.14, 0.12), mode(1, 0.06, 0.15)],
    noise: noise(0.3, 0.018, 6500, 500), gain: 0.8,
  }],
  dhin: [{ modes: dhinModes, noise: noise(0.18, 0.015, 5000, 300), gain: 0.8 }],
  thom: [{
    modes: [mode(0.5, 1, 0.45), mode(0.75, 0.2, 0.2), mode(1.05, 0.12, 0.12)], noise: noise(0.35, 0.022, 700), gain: 1,
    glide: mridangamGlide,
  }],
  dheem: [
    { modes: dhinModes, noise: noise(0.18, 0.015, 5000, 300), gain: 0.75 },
    { modes: [mode(0.5, 1, 0.45), mode(0.75, 0.2, 0.2)], noise: noise(0.3, 0.02, 700), gain: 0.9, glide: mridangamGlide },
  ],
} as const satisfies Record<string, Stroke>;

/** A mridangam stroke's name. */
export type MridangamStrokeName = keyof typeof mridangamStrokes;

const tablaBass = (gain: number): PercussionStroke => ({
  base: 1, modes: [mode(0.5, 1, 0.4)], noise: noise(0.25, 0.018, 650), gain, glide: tablaBassGlide,
});

/** The tabla's strokes by name: base 2 is the treble drum, an octave above the tonic; base 1 the bass drum. */
export const tablaStrokes = {
  na: [{ base: 2, modes: [mode(2, 1, 0.45), mode(3, 0.5, 0.3), mode(4, 0.22, 0.18), mode(1, 0.08, 0.2)], noise: noise(0.3, 0.015, 7000, 800), gain: 0.8 }],
  ta: [{ base: 2, modes: [mode(2, 1, 0.3), mode(3, 0.6, 0.2), mode(4, 0.3, 0.12)], noise: noise(0.45, 0.02, 7500, 900), gain: 0.85 }],
  tin: [{ base: 2, modes: [mode(2, 1, 0.55), mode(3, 0.3, 0.35), mode(4, 0.12, 0.2)], noise: noise(0.15, 0.012, 6000, 700), gain: 0.7 }],
  tun: [{ base: 2, modes: [mode(1, 1, 0.6), mode(2, 0.55, 0.45), mode(3, 0.2, 0.25)], noise: noise(0.15, 0.015, 4500, 400), gain: 0.85 }],
  te: [{ base: 2, modes: [mode(2.4, 0.6, 0.05), mode(3.6, 0.4, 0.04)], noise: noise(0.6, 0.025, 6000, 500), gain: 0.85 }],
  ge: [{ base: 1, modes: [mode(0.5, 1, 0.4), mode(0.8, 0.2, 0.15)], noise: noise(0.3, 0.02, 650), gain: 1, glide: tablaBassGlide }],
  ke: [{ base: 1, modes: [mode(0.55, 1, 0.07), mode(0.9, 0.35, 0.05)], noise: noise(0.6, 0.025, 1100), gain: 0.9 }],
  dha: [
    { base: 2, modes: [mode(2, 1, 0.45), mode(3, 0.5, 0.3), mode(4, 0.22, 0.18)], noise: noise(0.3, 0.015, 7000, 800), gain: 0.75 },
    tablaBass(0.95),
  ],
  dhin: [
    { base: 2, modes: [mode(2, 1, 0.55), mode(3, 0.3, 0.35)], noise: noise(0.15, 0.012, 6000, 700), gain: 0.65 },
    tablaBass(0.95),
  ],
} as const satisfies Record<string, Stroke>;

/** A tabla stroke's name. */
export type TablaStrokeName = keyof typeof tablaStrokes;

/** Spoken syllable prefixes -> mridangam stroke, tried in order. */
export const konnakkolSyllableRules: readonly { stroke: MridangamStrokeName; prefixes: readonly string[] }[] = [
  { stroke: "thom", prefixes: ["thom", "dhom", "dom", "tom", "thum", "lan", "gha", "ghe", "ghi", "gin", "jha"] },
  { stroke: "dheem", prefixes: ["dheem", "dhim", "deem", "tam", "dim", "dha"] },
  { stroke: "dhin", prefixes: ["dhi", "di", "din", "dhin", "jho", "jo", "ju"] },
  { stroke: "nam", prefixes: ["nam", "num", "na", "nu", "no", "ne"] },
  { stroke: "ki", prefixes: ["ki", "ka", "ke", "ku", "kat", "gi", "gu", "ga", "mi", "me"] },
  { stroke: "ta", prefixes: ["ta", "tha", "ri", "ra"] },
];

/** Lower-cased bol prefixes -> tabla stroke, tried in order; anything else plays "te". */
export const tablaBolRules: readonly { stroke: TablaStrokeName; prefixes: readonly string[] }[] = [
  { stroke: "dhin", prefixes: ["dhin"] },
  { stroke: "dha", prefixes: ["dha", "dhe"] },
  { stroke: "dhin", prefixes: ["dhi", "dh"] },
  { stroke: "tin", prefixes: ["tin", "tim"] },
  { stroke: "tun", prefixes: ["tun", "tu"] },
  { stroke: "na", prefixes: ["na", "ne"] },
  { stroke: "te", prefixes: ["ta", "ti", "te", "tit", "ra", "re"] },
  { stroke: "ge", prefixes: ["ge", "ga", "ghe", "gh"] },
  { stroke: "ke", prefixes: ["ke", "ka", "kat", "ki"] },
];

/** On a khali beat the open bass strokes close. */
export const khaliStrokes: ReadonlyMap<TablaStrokeName, TablaStrokeName> = new Map<TablaStrokeName, TablaStrokeName>([
  ["dha", "ta"], ["dhin", "tin"], ["ge", "ke"],
]);

/** The bol syllables `splitBol` recognises, tried in this order: the first that begins the text wins. */
const bolSyllables = ["dhin", "dhi", "dha", "tin", "tun", "tu", "ti", "te", "ta", "na", "ne", "ra", "ki", "ka", "ke", "ge", "ghe", "ge", "ga", "kat"];

/** Default drum tonic when there is no Sa. */
const defaultTonic = 261.63;

/**
 * The drum tonic for a Sa: the Sa (261.63 when absent or not above 0),
 * halved while above 200 and doubled while below 90, so 90..200 Hz.
 */
export function percussionTonic(sa: number | undefined): number {
  let tonic = sa !== undefined && sa > 0 ? sa : defaultTonic;
  while (tonic > 200) {
    tonic /= 2;
  }
  while (tonic < 90) {
    tonic *= 2;
  }
  return tonic;
}

/**
 * The mridangam stroke of a spoken syllable: the first konnakkol rule whose
 * prefix begins its letters (lower-cased, a–z only); without one "nam" when
 * accented and "ta" otherwise; an accented "ta" plays "nam". Gain 1.3 when
 * accented, else 1.
 */
export function strokeForSyllable(text: string, accented: boolean): StrokeHit {
  const letters = text.toLowerCase().replace(/[^a-z]/g, "");
  let name: MridangamStrokeName = accented ? "nam" : "ta";
  for (const rule of konnakkolSyllableRules) {
    if (rule.prefixes.some((prefix) => letters.startsWith(prefix))) {
      name = rule.stroke;
      break;
    }
  }
  if (accented && name === "ta") {
    name = "nam";
  }
  return { stroke: mridangamStrokes[name], gain: accented ? 1.3 : 1 };
}

/** The click of a beat: kind 2 the sam ("dheem", 1), 1 the first beat of an anga ("nam", 0.8), any other ("ta", 0.55). */
export function clickStroke(kind: number): StrokeHit {
  if (kind === 2) {
    return { stroke: mridangamStrokes.dheem, gain: 1 };
  }
  return kind === 1 ? { stroke: mridangamStrokes.nam, gain: 0.8 } : { stroke: mridangamStrokes.ta, gain: 0.55 };
}

/** The tabla stroke a bol token names, closed on a khali beat. */
export function tablaStrokeName(token: string, khali: boolean): TablaStrokeName {
  const lower = token.toLowerCase();
  const rule = tablaBolRules.find((candidate) => candidate.prefixes.some((prefix) => lower.startsWith(prefix)));
  const name = rule?.stroke ?? "te";
  return khali ? (khaliStrokes.get(name) ?? name) : name;
}

/**
 * The strokes of a tabla bol, one per syllable in order, null for a rest:
 * a bol of only "-" (or "–") is an empty list, a silent beat; otherwise a
 * leading dash is a rest, then the first listed syllable the text begins
 * with (not the longest: "Kat" is "Ka" then "t"), and text that begins with
 * none is one last token.
 */
export function splitBol(bol: string, khali: boolean): (TablaStrokeName | null)[] {
  let rest = bol.trim();
  if (rest === "-" || rest === "–") {
    return [];
  }
  const tokens: (TablaStrokeName | null)[] = [];
  while (rest.length > 0) {
    if (rest.startsWith("-") || rest.startsWith("–")) {
      tokens.push(null);
      rest = rest.slice(1);
      continue;
    }
    const lower = rest.toLowerCase();
    const syllable = bolSyllables.find((candidate) => lower.startsWith(candidate));
    if (syllable === undefined) {
      tokens.push(tablaStrokeName(rest, khali));
      break;
    }
    tokens.push(tablaStrokeName(rest.slice(0, syllable.length), khali));
    rest = rest.slice(syllable.length);
  }
  return tokens;
}
