// How wide a short text is drawn in a sans-serif face, estimated without a
// page: the drawing is made as text, so the room a lyric takes is judged
// from its characters. The table errs wide (it follows a broad face), so that
// a cell made as wide as the estimate holds the text in narrower faces too.

// Widths in em of the characters of the Latin alphabet and ASCII, by class.
const narrow = new Set("ijlI',.:;|");
const thin = new Set("frtJ!()[]/\\-\" ");
const wide = new Set("mwMW@%");
const broad = new Set("#&+<=>^~");

const combiningMark = /\p{Mn}|\p{Me}/u;
const spacingMark = /\p{Mc}/u;

function characterWidth(character: string): number {
  if (narrow.has(character)) return 0.3;
  if (thin.has(character)) return 0.4;
  if (wide.has(character)) return 1.05;
  if (broad.has(character) || (character >= "A" && character <= "Z")) return 0.8;
  if (character <= "~") return 0.65;
  if (combiningMark.test(character)) return 0;
  // Vowel signs of the Indic scripts take some room of their own.
  if (spacingMark.test(character)) return 0.4;
  // Other letters: accented Latin without a decomposition, and the letters
  // of the Indic scripts, some nearly an em wide.
  return 1;
}

/** The estimated advance of `text` at a font size of `size` units. */
export function estimatedTextWidth(text: string, size: number): number {
  let em = 0;
  // Accented letters count as their base letter (marks take no room).
  for (const character of text.normalize("NFD")) {
    em += characterWidth(character);
  }
  return em * size;
}
