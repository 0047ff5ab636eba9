// The one name-folding rule behind every raga, tala and taal look-up.

/**
 * Folds a name for look-ups: lower-cased, then every character other than
 * "a".."z" and "0".."9" removed, so "Sankara Bharanam", "SANKARABHARANAM" and
 * "sankara-bharanam" all fold to "sankarabharanam".
 */
export function foldName(name: string): string {
  return name.toLowerCase().replace(/[^a-z0-9]+/g, "");
}
