// The Carnatic raga table: the 72 melakartas, built from the melakarta
// scheme, then 18 janya ragas. Constant data; nothing edits it.

import { foldName } from "./fold";

/** One Carnatic raga: a melakarta or a janya of one. */
export interface CarnaticRaga {
  /** Display name. */
  name: string;
  type: "melakarta" | "janya";
  /** Melakarta number 1..72 (melakartas only). */
  mela?: number;
  /** Chakra 1..12 (melakartas only). */
  chakra?: number;
  /** Name of the chakra (melakartas only). */
  chakraName?: string;
  /** The melakarta a janya derives from (janyas only). */
  parentMela?: number;
  /** Ascent, from Sa to the upper Sa (written "S"). */
  arohanam: readonly string[];
  /** Descent, from the upper Sa (written "S") to Sa. */
  avarohanam: readonly string[];
  /** Foreign swaras of a bhashanga raga. */
  anya?: readonly string[];
  /** Further names the raga is found by. */
  aliases?: readonly string[];
  mood?: string;
  time?: string;
  /** Phrases of swara names separated by blanks, phrases joined by " · ". */
  pakad?: string;
  notes?: string;
}

/** The chakra names, by chakra 1..12. */
export const chakraNames: readonly string[] = [
  "Indu", "Netra", "Agni", "Veda", "Bana", "Rutu",
  "Rishi", "Vasu", "Brahma", "Disi", "Rudra", "Aditya",
];

const melakartaNames: readonly string[] = [
  "Kanakangi", "Ratnangi", "Ganamurti", "Vanaspati", "Manavati", "Tanarupi",
  "Senavati", "Hanumatodi (Todi)", "Dhenuka", "Natakapriya", "Kokilapriya", "Rupavati",
  "Gayakapriya", "Vakulabharanam", "Mayamalavagowla", "Chakravakam", "Suryakantam", "Hatakambari",
  "Jhankaradhvani", "Natabhairavi", "Keeravani", "Kharaharapriya", "Gaurimanohari", "Varunapriya",
  "Mararanjani", "Charukesi", "Sarasangi", "Harikambhoji", "Dheerasankarabharanam (Shankarabharanam)", "Naganandini",
  "Yagapriya", "Ragavardhini", "Gangeyabhushani", "Vagadheesvari", "Sulini", "Chalanata",
  "Salagam", "Jalarnavam", "Jhalavarali", "Navaneetam", "Pavani", "Raghupriya",
  "Gavambhodi", "Bhavapriya", "Shubhapantuvarali", "Shadvidhamargini", "Suvarnangi", "Divyamani",
  "Dhavalambari", "Namanarayani", "Kamavardhani (Pantuvarali)", "Ramapriya", "Gamanashrama", "Vishwambhari",
  "Shyamalangi", "Shanmukhapriya (Shanmukhapriya)", "Simhendramadhyamam", "Hemavati", "Dharmavati", "Neetimati",
  "Kantamani", "Rishabhapriya", "Latangi", "Vachaspati (Vachaspati)", "Mechakalyani (Kalyani)", "Chitrambari",
  "Sucharitra", "Jyotiswarupini", "Dhatuvardhani", "Nasikabhushani", "Kosalam", "Rasikapriya",
];

type MelakartaExtra = Pick<CarnaticRaga, "aliases" | "time" | "mood" | "pakad"> & { key?: string };

// The melakartas that carry more than the scheme gives, by mela number.
const melakartaExtras: ReadonlyMap<number, MelakartaExtra> = new Map<number, MelakartaExtra>([
  [8, { key: "hanumatodi", aliases: ["Todi"], time: "Morning", mood: "Pathos, devotion" }],
  [15, { time: "Morning", mood: "Serene, devotional (beginner’s raga)" }],
  [20, { mood: "Pathos, pathos-devotion" }],
  [22, { mood: "Pathos, longing", pakad: "S R2 G2 M1 P D2 N2 · N2 D2 P M1 G2 R2 S" }],
  [26, { mood: "Pathos" }],
  [28, { time: "Evening", pakad: "S R2 G3 M1 P D2 N2 · N2 D2 P M1 G3 R2 S" }],
  [29, {
    key: "sankarabharanam",
    aliases: ["Shankarabharanam", "Sankarabharanam"],
    time: "Evening",
    mood: "Majestic, devotional",
  }],
  [51, { key: "pantuvarali", aliases: ["Pantuvarali"], mood: "Devotional, pathos" }],
  [56, { key: "shanmukhapriya", aliases: ["Shanmukhapriya"], mood: "Pathos" }],
  [57, { mood: "Serene, weighty" }],
  [64, { key: "vachaspati", aliases: ["Vachaspati"], time: "Evening" }],
  [65, { key: "kalyani", aliases: ["Kalyani"], time: "Evening", mood: "Majestic, auspicious" }],
]);

const rishabhaGandhara: readonly (readonly [string, string])[] = [
  ["R1", "G1"], ["R1", "G2"], ["R1", "G3"], ["R2", "G2"], ["R2", "G3"], ["R3", "G3"],
];
const dhaivataNishada: readonly (readonly [string, string])[] = [
  ["D1", "N1"], ["D1", "N2"], ["D1", "N3"], ["D2", "N2"], ["D2", "N3"], ["D3", "N3"],
];

/**
 * The scale of melakarta `mela` (1..72) by the published scheme: chakra from
 * the mela number, madhyamam by half, rishabham and gandharam by the chakra's
 * place in its half, dhaivatam and nishadam by the mela's place in its chakra.
 */
export function melakartaScale(mela: number): { chakra: number; arohanam: string[] } {
  const chakra = Math.floor((mela + 5) / 6);
  const madhyamam = mela <= 36 ? "M1" : "M2";
  const [ri, ga] = rishabhaGandhara[(chakra - 1) % 6] ?? ["R1", "G1"];
  const [dha, ni] = dhaivataNishada[(mela - 1) % 6] ?? ["D1", "N1"];
  return { chakra, arohanam: ["S", ri, ga, madhyamam, "P", dha, ni, "S"] };
}

function melakartaRow(name: string, index: number): [string, CarnaticRaga] {
  const mela = index + 1;
  const { chakra, arohanam } = melakartaScale(mela);
  const { key, ...extra } = melakartaExtras.get(mela) ?? {};
  const row: CarnaticRaga = {
    name,
    type: "melakarta",
    mela,
    chakra,
    chakraName: chakraNames[chakra - 1] ?? "",
    arohanam,
    avarohanam: [...arohanam].reverse(),
    ...extra,
  };
  return [key ?? foldName(name), row];
}

function swaras(list: string): string[] {
  return list.split(" ");
}

function janya(
  name: string,
  parentMela: number,
  arohanam: string,
  avarohanam: string,
  more: Pick<CarnaticRaga, "anya" | "time" | "mood" | "pakad" | "notes"> = {},
): CarnaticRaga {
  return {
    name,
    type: "janya",
    parentMela,
    arohanam: swaras(arohanam),
    avarohanam: swaras(avarohanam),
    ...more,
  };
}

const janyaRows: readonly (readonly [string, CarnaticRaga])[] = [
  ["mohanam", janya("Mohanam", 28, "S R2 G3 P D2 S", "S D2 P G3 R2 S", {
    mood: "Joyful, auspicious", pakad: "S R2 G3 P D2 · G3 R2 S D2 S" })],
  ["hamsadhwani", janya("Hamsadhwani", 29, "S R2 G3 P N3 S", "S N3 P G3 R2 S", {
    mood: "Auspicious (beginnings)", pakad: "S R2 G3 P N3 · G3 R2 S N3 S" })],
  ["hindolam", janya("Hindolam", 20, "S G2 M1 D1 N2 S", "S N2 D1 M1 G2 S", {
    mood: "Meditative", pakad: "S G2 M1 D1 N2 · N2 D1 M1 G2 S" })],
  ["madhyamavati", janya("Madhyamavati", 22, "S R2 M1 P N2 S", "S N2 P M1 R2 S", {
    mood: "Auspicious (mangalam)", pakad: "S R2 M1 P N2 · N2 P M1 R2 S" })],
  ["suddhasaveri", janya("Suddha Saveri", 29, "S R2 M1 P D2 S", "S D2 P M1 R2 S", {
    pakad: "S R2 M1 P D2 · D2 P M1 R2 S" })],
  ["abhogi", janya("Abhogi", 22, "S R2 G2 M1 D2 S", "S D2 M1 G2 R2 S", {
    pakad: "S R2 G2 M1 D2 · D2 M1 G2 R2 S" })],
  ["sriranjani", janya("Sriranjani", 22, "S R2 G2 M1 D2 N2 S", "S N2 D2 M1 G2 R2 S", {
    pakad: "S R2 G2 M1 D2 N2 · M1 G2 R2 S" })],
  ["arabhi", janya("Arabhi", 29, "S R2 M1 P D2 S", "S N3 D2 P M1 G3 R2 S", {
    pakad: "S R2 M1 P D2 S · S N3 D2 P M1 G3 R2 S" })],
  ["bilahari", janya("Bilahari", 29, "S R2 G3 P D2 S", "S N3 D2 P M1 G3 R2 S", {
    time: "Morning", mood: "Joyful", pakad: "S R2 G3 P D2 S · S N3 D2 P M1 G3 R2 S" })],
  ["saveri", janya("Saveri", 15, "S R1 M1 P D1 S", "S N3 D1 P M1 G3 R1 S", {
    mood: "Devotional, pathos", pakad: "S R1 M1 P D1 · P M1 G3 R1 S" })],
  ["kambhoji", janya("Kambhoji", 28, "S R2 G3 M1 P D2 S", "S N2 D2 P M1 G3 R2 S", {
    anya: ["N3"], time: "Evening", pakad: "S R2 G3 M1 P D2 · P D2 S · D2 P M1 G3 R2 S",
    notes: "Bhashanga; kakali nishadam (N3) appears as a special phrase (e.g. S N3 P D2 S)." })],
  ["bhairavi", janya("Bhairavi", 20, "S G2 R2 G2 M1 P D2 N2 S", "S N2 D1 P M1 G2 R2 S", {
    anya: ["D2"], mood: "Devotion, pathos", pakad: "S G2 R2 G2 M1 P · N2 D1 P M1 G2 R2 S",
    notes: "Bhashanga; chatushruti dhaivatam (D2) is anya in arohanam, suddha dhaivatam (D1) in avarohanam. Arohanam is vakra." })],
  ["sri", janya("Sri", 22, "S R2 M1 P N2 S", "S N2 P D2 N2 P M1 R2 G2 R2 S", {
    mood: "Auspicious, mangalam", pakad: "S R2 M1 P N2 S · N2 P M1 R2 G2 R2 S",
    notes: "Vakra rakti raga; avarohanam is vakra. Swaras: S R2 G2 M1 P D2 N2." })],
  ["nata", janya("Nata (Nattai)", 36, "S R3 G3 M1 P D3 N3 S", "S N3 P M1 G3 M1 R3 S", {
    mood: "Heroic, auspicious", pakad: "S R3 G3 M1 P · D3 N3 P · M1 G3 M1 R3 S",
    notes: "Ghana raga; avarohanam is vakra." })],
  ["varali", janya("Varali", 39, "S G1 R1 G1 M2 P D1 N3 S", "S N3 D1 P M2 G1 R1 S", {
    pakad: "S G1 R1 G1 M2 P · D1 N3 S · N3 D1 P M2 G1 R1 S",
    notes: "Arohanam is vakra. Swaras: S R1 G1 M2 P D1 N3." })],
  ["gaula", janya("Gaula", 15, "S R1 M1 P N3 S", "S N3 P M1 R1 G3 M1 R1 S", {
    notes: "Ghana raga; avarohanam is vakra. Swaras: S R1 G3 M1 P N3." })],
  ["abheri", janya("Abheri", 22, "S G2 M1 P N2 S", "S N2 D2 P M1 G2 R2 S", {
    mood: "Devotional, yearning", pakad: "S G2 M1 P N2 S · N2 D2 P M1 G2 R2 S",
    notes: "Modern Abheri (D2). The older/traditional form uses suddha dhaivatam (D1) — verify per school." })],
  ["anandabhairavi", janya("Anandabhairavi", 20, "S G2 R2 G2 M1 P D2 P S", "S N2 D2 P M1 G2 R2 S", {
    anya: ["G3", "N3"], mood: "Compassion, soothing", pakad: "P G2 R2 G2 M1 P · N2 D2 P M1 G2 R2 S",
    notes: "Bhashanga; antara gandhara (G3) and kakali nishada (N3) appear as anya swaras." })],
];

/** The Carnatic raga table: row key -> raga, the 72 melakartas in mela order, then the janyas. */
export const carnaticRagaTable: { readonly ragas: Readonly<Record<string, CarnaticRaga>> } = {
  ragas: Object.fromEntries([...melakartaNames.map(melakartaRow), ...janyaRows]),
};
