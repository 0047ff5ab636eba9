// The starter blocks the palette inserts and the body of a kriti's note
// template. Each starter begins with a line break and ends with one after
// its closing fence, so it stands on lines of its own wherever it lands.

import type { Kriti } from "../../notation/kritis";

const fence = "```";

function block(system: string, lines: readonly string[]): string {
  return ["", fence + system, ...lines, fence, ""].join("\n");
}

/** The empty Anupallavi and Charanam that follow a kriti's Pallavi. */
const laterSections = ["", "section: Anupallavi", "Sw: ", "Sa: ", "", "section: Charanam", "Sw: ", "Sa: "];

/** A Sarali Varisai exercise in Mayamalavagowla, Adi. */
export const starterSarali = block("carnatic", [
  "raga: Mayamalavagowla",
  "tala: Adi",
  "type: Sarali Varisai",
  "",
  "S R G M | P D | N S+ ||",
  "S+ N D P | M G | R S ||",
]);

/** An empty kriti: header keys to fill and the three sections. */
export const starterKriti = block("carnatic", [
  "raga: ",
  "tala: Adi",
  "sruti: ",
  "composer: ",
  "kriti: ",
  "type: ",
  "language: ",
  "deity: ",
  "",
  "section: Pallavi",
  "Sw: ",
  "Sa: ",
  "// sangati: 1   (uncomment to stack numbered variations of the line above)",
  ...laterSections,
]);

/** An empty bandish in Yaman, Teentaal. */
export const starterBandish = block("hindustani", [
  "raga: Yaman",
  "taal: Teentaal",
  "tempo: 80",
  "sruti: ",
  "kriti: ",
  "composer: ",
  "mukhda: ",
  "percussion: on",
  "provenance: user-authored",
  "",
  "section: Sthayi",
  "Sw: ",
  "Sa: ",
  "",
  "section: Antara",
  "Sw: ",
  "Sa: ",
]);

/** A short example score in Mohanam with lyrics. */
export const starterExample = block("carnatic", [
  "raga: Mohanam",
  "tala: Adi",
  "type: Example score (demonstration)",
  "",
  "section: Pallavi",
  "Sw: S R G ( P D ) | P G | R S ||",
  "Sa: sa ri ga pa da | pa ga | ri sa ||",
  "",
  "section: Anupallavi",
  "Sw: G P D S+ | ( S+ D P ) G | R S ||",
  "Sa: ga pa da sa | sa da pa ga | ri sa ||",
]);

/** The starters by name, as the studio's commands insert them. */
export const starters = {
  sarali: starterSarali,
  kriti: starterKriti,
  bandish: starterBandish,
  example: starterExample,
} as const;

/** A starter's name. */
export type StarterName = keyof typeof starters;

/** The text of a new note from a kriti: a title, then a block of the kriti's header and empty sections. */
export function kritiTemplateBody(kriti: Kriti): string {
  return [
    `# ${kriti.name}`,
    "",
    `${fence}carnatic`,
    `raga: ${kriti.raga}`,
    `tala: ${kriti.tala}`,
    `composer: ${kriti.composer}`,
    `kriti: ${kriti.name}`,
    "",
    "// Fill swaras (Sw:) and sahitya (Sa:) per your pathantaram.",
    "section: Pallavi",
    "Sw: ",
    "Sa: ",
    ...laterSections,
    fence,
    "",
  ].join("\n");
}
